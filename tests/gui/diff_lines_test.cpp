// The two front ends list a difference in the same words: Compare with file... in the real compare
// window and `orvane-cli diff` on the same two parameter files give the same lines.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/compare.h"
#include "compare_window_answer.h"
#include "core/par_file_image.h"
#include "param_gui_env.h"
#include "recording_popups.h"

using namespace param_env;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The differences below, from the defaults to the second file: a toggle, a table element, a ring
// and two CALIB fields. The byte sums of each record's changes cancel, so the checksum words agree
// and these are all the lines.
void ChangeFromTheDefaults() {
  ParamRecord[1] = 1;      // resetByFreq
  ParamRecord[10] = 0x90;  // iAcMax, element 2: 0x0290, 65.6 (was 0x0294)
  ParamRecord[721] = 3;    // vOutLevel
  CalibRecord[4] = 1;      // vAcCenterOffset
  CalibRecord[28] = 0;     // vAcNmrMul, was 1
}

// The one expectation both front ends are held to.
const std::vector<std::string> kLines = {
    "PARAM\tresetByFreq\t-\tOFF\tON",
    "PARAM\tiAcMax\t2\t66.0\t65.6",
    "PARAM\tvOutLevel\t-\tLEVEL 1\tLEVEL 4",
    "CALIB\tvAcCenterOffset\t-\tOFF\tON",
    "CALIB\tvAcNmrMul\t-\t1\t0",
};

class DiffLinesTest : public ProgramOnceTest {
 protected:
  void SetUp() override { ResetRecords(); }

  // The records as they are now, as a parameter file in the scratch folder.
  std::string WriteRecords(const std::string& name) {
    Bytes image(PARFILE_SIZE);
    UpdateCheckSums();
    RecordsToParFileImage(image.data());
    const std::string path = Dir()->file(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    return path;
  }

  testing_support::RecordingPopups popups;
};

// The window's lines as the terminal prints a line: its first five columns, tab-separated.
std::vector<std::string> WindowLines(const WindowSeen& seen) {
  std::vector<std::string> lines;
  for (const Cells& cells : seen.lines)
    lines.push_back(cells[0] + '\t' + cells[1] + '\t' + cells[2] + '\t' + cells[3] + '\t' +
                    cells[4]);
  return lines;
}

std::vector<std::string> TerminalLines(const std::string& first, const std::string& second) {
  QProcess cli;
  cli.start(ORVANE_CLI_PATH,
            {"diff", QString::fromStdString(first), QString::fromStdString(second)});
  EXPECT_TRUE(cli.waitForFinished(30000));
  EXPECT_EQ(cli.exitCode(), 1) << cli.readAllStandardError().toStdString();
  std::vector<std::string> lines;
  for (const QString& line :
       QString::fromUtf8(cli.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
    lines.push_back(line.toStdString());
  return lines;
}

TEST_F(DiffLinesTest, CompareWindowAndTerminalListTheSameLines) {
  const std::string defaults = WriteRecords("defaults.prd");
  ChangeFromTheDefaults();
  const std::string changed = WriteRecords("changed.prd");
  ResetRecords();  // the panel holds the defaults again

  popups.answerFile(1, changed);
  CompareWindowAnswer answer({}, false);
  EXPECT_EQ(DoCompareWithFile(), 1);
  ASSERT_TRUE(answer.seen().shown);
  EXPECT_EQ(WindowLines(answer.seen()), kLines);
  EXPECT_EQ(TerminalLines(defaults, changed), kLines);
}

}  // namespace

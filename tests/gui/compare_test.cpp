// Compare and Compare with file... against orvane-sim on a pseudo-terminal: the lines of the real
// compare window, the flags its ticks set, the wire it costs and the messages of its failures.
#include "app/compare.h"

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/par_files.h"
#include "app/send_request_par.h"
#include "compare_window_answer.h"
#include "core/area_image.h"
#include "core/frame.h"
#include "core/par_file_image.h"
#include "param_gui_env.h"
#include "port_choice.h"
#include "recording_popups.h"
#include "sim_process.h"

using namespace param_env;
using testing_support::Popup;
using testing_support::RecordingPopups;
using testing_support::SimProcess;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr int kBypassBlue = 0xBEDCF0;  // 190, 220, 240

class CompareTest : public ::testing::Test {
 protected:
  static void TearDownTestSuite() { FinishOnce(); }
  static void SetUpTestSuite() {
    StartOnce();
    SetReplyWaitSecondsForTesting(1.0);
  }
  void SetUp() override {
    ResetRecords();
    std::filesystem::create_directories(Dir()->file("dati"));
    Connect();
    ShowConfigName("unitA");
  }
  void Connect() {
    ASSERT_TRUE(testing_support::ChoosePort(*Dir(), 7, sim.ptyPath()));
    OpenCommPort();
    ASSERT_TRUE(fCommOpen);
  }
  void TearDown() override {
    if (fCommOpen) CloseCommPort();
  }

  // The controller gets the records as they are now, through the ordinary writes.
  void PutRecordsOnController() {
    UpdateCheckSums();
    ASSERT_TRUE(SendPar(AREA_PARAM));
    ASSERT_TRUE(SendPar(AREA_CALIB));
  }

  // The commands of every frame the controller received since the last clear.
  std::vector<Bytes> Received() {
    std::vector<Bytes> frames;
    for (const Bytes& frame : sim.receivedFrames()) {
      if (frame.size() >= 7) frames.emplace_back(frame.begin() + 3, frame.begin() + 6 + frame[2]);
    }
    return frames;
  }

  SimProcess sim;
  RecordingPopups popups;
};

// The controller holds the defaults with RINGvOutLevel at "LEVEL 2"; the panel differs from it in
// NUMvDriverOn (14.4 -> 14.6), the second element of TABiAcMax (66.0 -> 65.9) and the ring
// ("LEVEL 1"). The byte sums of the three changes cancel (+2, -1, -1), so the PARAM checksum words
// agree and these three are the only differences.
void ControllerAndPanelDifferInThreeFields() {
  ParamRecord[721] = 1;
}
void PanelChangesThreeFields() {
  ParamRecord[2] = 146;
  ParamRecord[10] = 0x93;  // 659, was 0x0294
  ParamRecord[721] = 0;
  UpdateCheckSums();
  ASSERT_TRUE(ScatterAllPanels());
}

const std::vector<Cells> kThreeLines = {
    {"PARAM", "vDriverOn", "-", "14.6", "14.4", "clear"},
    {"PARAM", "iAcMax", "2", "65.9", "66.0", "clear"},
    {"PARAM", "vOutLevel", "-", "LEVEL 1", "LEVEL 2", "clear"},
};

TEST_F(CompareTest, ThreeDifferingFieldsGiveThreeLinesAndCancelChangesNothing) {
  ControllerAndPanelDifferInThreeFields();
  PutRecordsOnController();
  PanelChangesThreeFields();
  ByPassMask[3] = 1;  // a flag on a field that does not differ
  const std::array<std::uint8_t, 130> mask = std::to_array(ByPassMask);
  const std::array<std::uint8_t, 972> param = std::to_array(ParamRecord);
  std::fill(std::begin(bakParam), std::end(bakParam), 0xA5);  // no controller's area looks so
  const std::array<std::uint8_t, 972> backup = std::to_array(bakParam);

  CompareWindowAnswer answer({0, 1}, false);
  EXPECT_EQ(DoCompare(), 1);
  ASSERT_TRUE(answer.seen().shown);
  EXPECT_EQ(answer.seen().summary, "3 fields differ");
  EXPECT_EQ(answer.seen().theirsHeading, "Controller");
  EXPECT_EQ(answer.seen().lines, kThreeLines);
  EXPECT_EQ(answer.seen().ticks, (std::vector<int>{0, 0, 0}));
  EXPECT_TRUE(popups.seen().empty());
  EXPECT_EQ(std::to_array(ByPassMask), mask);
  EXPECT_EQ(std::to_array(ParamRecord), param);
  // The controller's area went into the comparison's own records: the backup copy a send
  // secures is left as it was.
  EXPECT_EQ(std::to_array(bakParam), backup);
}

TEST_F(CompareTest, CostsExactlyTheFramesOfReadParamAndReadCalib) {
  PutRecordsOnController();
  sim.clearReceivedFrames();
  CompareWindowAnswer answer({}, true);
  EXPECT_EQ(DoCompare(), 1);
  EXPECT_EQ(answer.seen().summary, "No differences");
  EXPECT_TRUE(answer.seen().lines.empty());
  const std::vector<Bytes> compareFrames = Received();

  sim.clearReceivedFrames();
  ASSERT_TRUE(RequestPar(AREA_PARAM, false));
  ASSERT_TRUE(RequestPar(AREA_CALIB, false));
  EXPECT_EQ(compareFrames, Received());
  EXPECT_FALSE(compareFrames.empty());
}

TEST_F(CompareTest, OkSetsExactlyTheTickedFlagAndItsColour) {
  ControllerAndPanelDifferInThreeFields();
  PutRecordsOnController();
  PanelChangesThreeFields();
  ParamRecord[738] = 'X';  // STRinverter, flagged before the compare; this change moves the sum
  UpdateCheckSums();
  ByPassMask[63] = 1;
  ASSERT_TRUE(ScatterAllPanels());
  std::array<std::uint8_t, 130> expected = std::to_array(ByPassMask);
  expected[7] = 1;  // TABiAcMax

  CompareWindowAnswer answer({1}, true);
  EXPECT_EQ(DoCompare(), 1);
  ASSERT_EQ(answer.seen().lines.size(), 5u);
  EXPECT_EQ(answer.seen().lines[3], (Cells{"PARAM", "inverter", "-", "X", "", "set"}));
  // The panel's checksum word is the controller's less the 88 of the 'X'.
  const int sum = Word(ParamRecord + 970);
  EXPECT_EQ(answer.seen().lines[4], (Cells{"PARAM", "parChecksum", "-", std::to_string(sum),
                                           std::to_string(sum + 88), "not allowed"}));
  EXPECT_EQ(answer.seen().ticks, (std::vector<int>{0, 0, 0, 1, -1}));
  EXPECT_EQ(std::to_array(ByPassMask), expected);
  int color = 0;
  ASSERT_GE(
      platform::GetTableCellAttribute(hParamPanel, ParamCtl::TABiAcMax, platform::MakePoint(1, 1),
                                      platform::ATTR_TEXT_BGCOLOR, &color),
      0);
  EXPECT_EQ(color, kBypassBlue);
}

TEST_F(CompareTest, FailuresSayWhyUnderCompareAndChangeNothing) {
  PutRecordsOnController();
  PanelChangesThreeFields();
  ByPassMask[2] = 1;
  const std::array<std::uint8_t, 130> mask = std::to_array(ByPassMask);
  const std::array<std::uint8_t, 972> param = std::to_array(ParamRecord);
  const struct {
    const char* fault;
    const char* text;
  } cases[] = {
      {"damaged-area:1", "Controller data not valid!\nChecksum error - PARAM"},
      {"damaged-area:2", "Controller data not valid!\nChecksum error - CALIB"},
      {"silence", "Some error occurred..."},
      {"none", "The link is closed!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    popups.clear();
    ASSERT_EQ(sim.command(std::string("fault ") + c.fault).rfind("ok", 0), 0u);
    if (std::string(c.fault) == "none") CloseCommPort();
    CompareWindowAnswer answer({0}, true);
    EXPECT_EQ(DoCompare(), 0);
    EXPECT_FALSE(answer.seen().shown);
    ASSERT_EQ(popups.seen().size(), 1u);
    EXPECT_EQ(popups.seen()[0].title, "Compare");
    EXPECT_EQ(popups.seen()[0].text, c.text);
    EXPECT_EQ(std::to_array(ByPassMask), mask);
    EXPECT_EQ(std::to_array(ParamRecord), param);
    EXPECT_FALSE(fReadBusy);
  }
}

// The PARAM image the controller was last sent, from the data of the write blocks it received.
Bytes WrittenParamImage(const std::vector<Bytes>& frames) {
  Bytes image;
  for (const Bytes& frame : frames) {
    if (frame.size() >= 7 && frame[3] == CMD_WRITE_BLOCK)
      image.insert(image.end(), frame.begin() + 6, frame.begin() + 6 + frame[2]);
  }
  return image;
}

// The bytes of the name field a Send does not set go out as the last read of the area left them,
// and a Compare reads the area as Read Param does: after a Compare they are the controller's.
TEST_F(CompareTest, SendAfterCompareCarriesTheNameFieldAsTheCompareReadIt) {
  PutRecordsOnController();
  ASSERT_EQ(sim.command("data-name 0123456789ABCDEFGHIJKLMNOPQRSTU").rfind("ok", 0), 0u);
  std::memset(imgParam + CONFIG_NAME_OFFSET, 0, CONFIG_NAME_FIELD);  // as before any read
  CompareWindowAnswer answer({}, true);
  ASSERT_EQ(DoCompare(), 1);
  EXPECT_EQ(answer.seen().summary, "No differences");

  sim.clearReceivedFrames();
  DoSendParam();
  ASSERT_FALSE(popups.seen().empty());
  EXPECT_EQ(popups.seen().back().text, "Done!");
  const Bytes image = WrittenParamImage(sim.receivedFrames());
  ASSERT_EQ(image.size(), PARAM_IMAGE_SIZE);
  const std::string field(image.begin() + 972, image.begin() + 1004);
  EXPECT_EQ(field, std::string("unitA\0"
                               "6789ABCDEFGHIJKLMNOPQRSTU\0",
                               32));
}

std::string WriteFile(const std::string& name, const Bytes& bytes) {
  const std::string path = Dir()->file(name);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

// A parameter file of the records as they are now.
Bytes FileOfRecords() {
  Bytes image(PARFILE_SIZE);
  UpdateCheckSums();
  RecordsToParFileImage(image.data());
  return image;
}

TEST_F(CompareTest, CompareWithFileListsTheFileWithoutLoadingIt) {
  ParamRecord[2] = 150;
  CalibRecord[4] = 1;  // TBvAcCenterOffset
  InfoRecord[7] = 26;  // NUMproductYear
  const std::string path = WriteFile("other.prd", FileOfRecords());
  ResetRecords();  // and the link closed: a file needs none
  ShowConfigName("unitA");
  const std::array<std::uint8_t, 972> param = std::to_array(ParamRecord);

  popups.answerFile(1, path);
  CompareWindowAnswer answer({2}, true);
  EXPECT_EQ(DoCompareWithFile(), 1);
  EXPECT_EQ(answer.seen().theirsHeading, "File");
  ASSERT_EQ(answer.seen().lines.size(), 6u);
  EXPECT_EQ(answer.seen().lines[0], (Cells{"PARAM", "vDriverOn", "-", "14.4", "15.0", "clear"}));
  EXPECT_EQ(answer.seen().lines[1][1], "parChecksum");
  EXPECT_EQ(answer.seen().lines[2], (Cells{"CALIB", "vAcCenterOffset", "-", "OFF", "ON", "clear"}));
  EXPECT_EQ(answer.seen().lines[3][1], "calChecksum");
  EXPECT_EQ(answer.seen().lines[4], (Cells{"INFO", "productYear", "-", "0", "26", "not allowed"}));
  EXPECT_EQ(answer.seen().lines[5][1], "infoChecksum");
  EXPECT_EQ(answer.seen().ticks, (std::vector<int>{0, -1, 0, -1, -1, -1}));
  EXPECT_EQ(ByPassMask[99], 1);  // TBvAcCenterOffset ticked
  EXPECT_EQ(std::to_array(ParamRecord), param);
  char name[64];
  GetConfigName(name, sizeof name);
  EXPECT_STREQ(name, "unitA");  // the file was not adopted

  Bytes damaged = FileOfRecords();
  damaged[PARFILE_CALIB_OFFSET] ^= 1;
  popups.clear();
  popups.answerFile(1, WriteFile("damaged.prd", damaged));
  EXPECT_EQ(DoCompareWithFile(), 0);
  ASSERT_EQ(popups.seen().size(), 2u);
  EXPECT_EQ(popups.seen()[1].title, "Compare");
  EXPECT_EQ(popups.seen()[1].text, "File not valid!\nChecksum error - CALIB");
}

// The operator's road through the buttons: Load a file, Compare with the controller, keep one
// field, Send Param: the controller ends with the file's values except the kept one.
TEST_F(CompareTest, KeptFieldSurvivesTheSendOfALoadedFile) {
  ControllerAndPanelDifferInThreeFields();
  PutRecordsOnController();
  PanelChangesThreeFields();
  const Bytes file = FileOfRecords();
  const std::string path = WriteFile("fleet.prd", file);
  ResetRecords();
  popups.answerFile(1, path);
  Load(hMainPanel, MainCtl::CBload, platform::EVENT_COMMIT, nullptr, 0, 0);
  ASSERT_EQ(ParamRecord[2], 146);

  // Compare is dimmed as Read Param is: with the link closed, and open again once connected.
  for (bool open : {false, true}) {
    SCOPED_TRACE(open);
    if (open) Connect();
    ParTimer();
    QWidget* compare = ShownWidget("CBcompare");
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(compare->isEnabled(), open);
    EXPECT_EQ(ShownWidget("CBreadParam")->isEnabled(), open);
  }

  CompareWindowAnswer answer({2}, true);  // keep the controller's ring
  QTest::mouseClick(ShownWidget("CBcompare"), Qt::LeftButton);
  EXPECT_EQ(answer.seen().lines, kThreeLines);
  EXPECT_EQ(ByPassMask[Row(ParamCtl::RINGvOutLevel)], 1);
  QTest::mouseClick(ShownWidget("CBsendParam"), Qt::LeftButton);
  ASSERT_FALSE(popups.seen().empty());
  EXPECT_EQ(popups.seen().back().title, "Send PARAM Data");
  EXPECT_EQ(popups.seen().back().text, "Done!");

  // The file's PARAM area with the controller's ring byte, which is one more than the file's, so
  // the checksum word (0xFFFF less the byte sum) is one less.
  Bytes expected(file.begin() + PARFILE_PARAM_OFFSET,
                 file.begin() + PARFILE_PARAM_OFFSET + PARAM_RECORD_SIZE);
  expected[721] = 1;
  const int fileSum = Word(expected.data() + 970);
  expected[970] = static_cast<std::uint8_t>((fileSum - 1) & 0xFF);
  expected[971] = static_cast<std::uint8_t>((fileSum - 1) >> 8);
  ASSERT_TRUE(RequestPar(AREA_PARAM, true));
  EXPECT_EQ(Bytes(bakParam, bakParam + PARAM_RECORD_SIZE), expected);
}

}  // namespace

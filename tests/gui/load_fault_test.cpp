// A refused parameter file keeps the system's message and title, and its cause is in the
// message's details: the system's error text and the path, the size found, the firmware code
// found beside the one expected, the part whose checksum failed. orvane-cli says the same.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/par_files.h"
#include "app/settings.h"
#include "param_gui_env.h"
#include "recording_popups.h"

using namespace param_env;
using testing_support::Popup;
using testing_support::RecordingPopups;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::string Hex4(unsigned value) {
  char text[8];
  // The mask keeps the low 16 bits, so an unsigned value that wrapped below zero still prints as
  // four hex digits; "0x" plus four digits plus the terminator fits the eight-byte buffer.
  std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFFu);
  return text;
}

class LoadFaultTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartOnce(); }
  static void TearDownTestSuite() { FinishOnce(); }
  // Each test gets a fresh fault-sets directory and no remembered parameter file, then saves
  // good.prd through Store so that valid holds real file bytes.
  void SetUp() override {
    ResetRecords();
    InitData.lastParFile[0] = '\0';
    sets = Dir()->file("fault-sets");
    std::filesystem::remove_all(sets);
    std::filesystem::create_directory(sets);
    popups.answerFile(2, good());
    Store(hMainPanel, MainCtl::CBstore, ui::EVENT_COMMIT, nullptr, 0, 0);
    valid = FileBytes(good());
    // Store's own popups are dropped so they cannot be mistaken for a load's message.
    popups.clear();
  }

  std::string good() const { return sets + "/good.prd"; }

  // Load with `path` chosen: the one message it shows.
  Popup Load(const std::string& path) {
    popups.clear();
    popups.answerFile(1, path);
    ::Load(hMainPanel, MainCtl::CBload, ui::EVENT_COMMIT, nullptr, 0, 0);
    // Only the first Message popup counts; with none, the empty Popup makes every expectation on
    // it fail.
    for (const Popup& p : popups.seen())
      if (p.kind == Popup::Message) return p;
    return {};
  }

  RecordingPopups popups;
  std::string sets;
  Bytes valid;
};

TEST_F(LoadFaultTest, TheCauseIsInTheDetailsBesideTheSystemsText) {
  // The byte offsets used below (16, 986, 987) assume this exact file size.
  ASSERT_EQ(valid.size(), 1194u);
  const std::string bad = sets + "/bad.prd";
  // The PARAM checksum word, and what it becomes when its first byte turns into 1.
  const unsigned stored = valid[986] | valid[987] << 8;
  // The value the load reports after byte 16 becomes 1 is the stored word less (1 minus the old
  // byte); if byte 16 was 0, given is stored minus 1.
  const unsigned given = stored - (1u - valid[16]);
  const struct {
    Bytes file;
    const char* text;
    std::string cause;
  } cases[] = {
      {Bytes{'0', '0', '0', '4', 'p', 'c'}, "Some error occurred...",
       "the file holds 6 bytes; a parameter file holds 1194"},
      {[&] {
         Bytes b = valid;
         b[16] = 1;
         return b;
       }(),
       "File not valid!\nChecksum error - PARAM",
       "the checksum of PARAM (file bytes 16 to 987) is " + Hex4(stored) + ", its bytes give " +
           Hex4(given)},
      {[&] {
         Bytes b = valid;
         // Bytes 0 to 3 hold the firmware code, so this file carries "\x01007" in place of "0004".
         b[0] = 0x01;
         b[3] = '7';
         return b;
       }(),
       "File not valid!\nSignature error - [\\x01007] p[c]-AC",
       "firmware code found \"\\x01007\", expected \"0004\""},
      {[&] {
         Bytes b = valid;
         // Byte 5 holds the parameter letter, expected 'c'.
         b[5] = 0x7F;
         return b;
       }(),
       "File not valid!\nSignature error - [0004] p[\\x7F]-AC",
       "parameter letter found '\\x7F', expected 'c'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cause);
    // Truncating the file on each write keeps the previous case's bytes out of this one.
    WriteBytes(bad, c.file);
    const Popup shown = Load(bad);
    EXPECT_EQ(shown.title, "Load");
    EXPECT_EQ(shown.text, c.text);
    EXPECT_EQ(shown.details, "File: " + bad + "\n" + c.cause);
  }

  // This file is never written, so its details carry the system's error text.
  const std::string missing = sets + "/missing.prd";
  const Popup gone = Load(missing);
  EXPECT_EQ(gone.text, "Some error occurred...");
  EXPECT_EQ(gone.details, "File: " + missing + "\nNo such file or directory");
}

}  // namespace

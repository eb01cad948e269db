// Parameter files: Store and Load through the MAIN panel's callbacks, with scripted file dialogs,
// on the real panels offscreen.
#include "app/par_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/settings.h"
#include "param_gui_env.h"
#include "recording_popups.h"

using namespace param_env;
using testing_support::Popup;
using testing_support::RecordingPopups;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Each test starts from reset records, with no remembered file and an empty "sets" folder under
// the test directory. `popups` answers every dialog the code opens as the test scripts it and
// records what was shown.
class ParFilesTest : public ProgramOnceTest {
 protected:
  // Clearing the remembered file keeps the dialogs and start-up from proposing a file left by an
  // earlier test. Emptying the folder lets the existence checks below start from nothing.
  void SetUp() override {
    ResetRecords();
    InitData.lastParFile[0] = '\0';
    sets = Dir()->file("sets");
    std::filesystem::remove_all(sets);
    std::filesystem::create_directory(sets);
  }

  // Queues what the next file dialog returns, then fires the Store button's commit. The tests pass
  // 0 for a cancelled dialog, which writes nothing.
  void PressStore(int result, const std::string& path) {
    popups.answerFile(result, path);
    Store(hMainPanel, MainCtl::CBstore, platform::EVENT_COMMIT, nullptr, 0, 0);
  }
  void PressLoad(int result, const std::string& path) {
    popups.answerFile(result, path);
    Load(hMainPanel, MainCtl::CBload, platform::EVENT_COMMIT, nullptr, 0, 0);
  }
  // The messages shown, as "title|text".
  std::vector<std::string> Messages() const {
    // Confirmations and file dialogs are left out, so a test can expect no messages while
    // questions were still asked.
    std::vector<std::string> texts;
    for (const Popup& p : popups.seen())
      if (p.kind == Popup::Message) texts.push_back(p.title + "|" + p.text);
    return texts;
  }

  // The messages' details, in order.
  std::vector<std::string> Details() const {
    std::vector<std::string> details;
    for (const Popup& p : popups.seen())
      if (p.kind == Popup::Message) details.push_back(p.details);
    return details;
  }

  RecordingPopups popups;
  std::string sets;
};

// The buffer starts as "?" so that a call which writes nothing reads back as "?" and not as an
// empty name.
std::string ConfigName() {
  char name[256] = "?";
  GetConfigName(name, sizeof name);
  return name;
}

// Reads the whole file as raw bytes; a missing file gives an empty vector because the stream fails
// at once.
Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Truncates first, so shorter contents fully replace a longer file.
void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Joins the blocks in the order a stored file holds them after its 16-byte header, so the file's
// tail can be compared with this whole.
Bytes Records() {
  Bytes all(ParamRecord, ParamRecord + PARAM_RECORD_SIZE);
  all.insert(all.end(), CalibRecord, CalibRecord + CALIB_RECORD_SIZE);
  all.insert(all.end(), InfoRecord, InfoRecord + INFO_RECORD_SIZE);
  all.insert(all.end(), ByPassMask, ByPassMask + BYPASS_MASK_SIZE);
  return all;
}

// A parameter set unlike the defaults, shown on the panel.
void ShowASet() {
  ParamRecord[2] = 150;               // NUMvDriverOn 15.0
  SetWordLE(CalibRecord + 22, 3000);  // NUMvBusRef 375.0
  SetWordLE(InfoRecord + 10, 4321);   // NUMproductSerialNum
  std::memcpy(ParamRecord + 738, "UNIT-A", 6);
  // The changed records go onto the panels before the bypass toggles, so the gather at the end
  // reads the new values back.
  ASSERT_TRUE(ScatterAllPanels());
  ASSERT_TRUE(ToggleByPass(ParamCtl::TABiAcMax));
  ASSERT_TRUE(ToggleByPass(ParamCtl::NUMvBusRef));
  ASSERT_TRUE(GatherAllPanels());
}

// The shown name is set to "other" so a test can tell whether a load renamed the set or left the
// name alone.
void ForgetTheSet() {
  InitParData();
  std::memset(ByPassMask, 0, sizeof ByPassMask);
  ASSERT_TRUE(ScatterAllPanels());
  ASSERT_TRUE(GatherAllPanels());
  ShowConfigName("other");
}

TEST_F(ParFilesTest, AStoredSetLoadsBackByteForByteWithItsName) {
  ShowASet();
  const Bytes set = Records();
  const std::string path = sets + "/unitA.prd";
  // 1194 bytes are expected below: the 16-byte header followed by the concatenated records.
  PressStore(2, path);
  EXPECT_TRUE(Messages().empty());
  const Bytes file = FileBytes(path);
  ASSERT_EQ(file.size(), 1194u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 16),
            (Bytes{'0', '0', '0', '4', 'p', 'c', 'A', 'C', 0, 0, 0, 0, 0, 0, 0xB5, 0xE0}));
  EXPECT_EQ(Bytes(file.begin() + 16, file.end()), set);
  EXPECT_EQ(ConfigName(), "unitA");
  EXPECT_STREQ(InitData.lastParFile, path.c_str());
  EXPECT_FALSE(ParDataChanged());
  EXPECT_FALSE(ByPassChanged());

  ForgetTheSet();
  // Makes sure the load has something to restore, so equality afterwards proves it read the file.
  ASSERT_NE(Records(), set);
  PressLoad(1, path);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Records(), set);
  EXPECT_EQ(ConfigName(), "unitA");
  EXPECT_FALSE(ParDataChanged());
  EXPECT_FALSE(ByPassChanged());
  double shown = -1;
  ASSERT_GE(platform::GetCtrlVal(hParamPanel, ParamCtl::NUMvDriverOn, &shown), 0);
  EXPECT_EQ(shown, 15.0);
}

// Before any file was used the dialogs open in the user's documents folder, not in the program's
// folder, which an installed copy's user cannot write.
// The shown name is the controller's data-set name: Store proposes it as a plain file name in
// the dialog's folder, never as a path, a drive or a name of two lines.
TEST_F(ParFilesTest, StoreProposesTheShownNameAsAPlainFileName) {
  // Each character that could make a path, a drive or a second line becomes '_' and ".prd" is
  // appended. A name of only dots, like "..", turns entirely into underscores, while dots inside a
  // longer name stay.
  const struct {
    const char* shown;
    const char* proposed;
  } cases[] = {
      {"../../etc/unit", ".._.._etc_unit.prd"},
      {"..", "__.prd"},
      {"C:unit\\x", "C_unit_x.prd"},
      {"two\nlines\x1b", "two_lines_.prd"},
  };
  for (const auto& c : cases) {
    popups.clear();
    ShowConfigName(c.shown);
    // A cancelled dialog still records its request, which holds the proposed file name.
    PressStore(0, "");
    ASSERT_EQ(popups.seen().size(), 1u) << c.shown;
    EXPECT_EQ(popups.seen()[0].request.fileSpec, c.proposed) << c.shown;
  }
}

TEST_F(ParFilesTest, TheDialogsProposeTheLastFileAndTheShownName) {
  const std::string home = Dir()->file("home");
  std::filesystem::create_directories(home + "/Documents");
  // HOME is pointed at a fresh folder so the default documents folder becomes home + "/Documents";
  // the old value is put back at the end.
  const std::string oldHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");  // its user-dirs.dirs could name another documents folder
  // With no remembered file and no shown name, both dialogs propose "*.prd" in the documents
  // folder.
  PressStore(0, "");
  PressLoad(0, "");
  ShowConfigName("unitB");
  PressStore(2, sets + "/first.prd");
  // The store just made renamed the set after its file, so "unitB" is shown again before the next
  // dialogs.
  ShowConfigName("unitB");
  PressStore(0, "");
  PressLoad(0, "");

  // There are four cancelled dialogs and one store. first.prd did not exist, so no replace
  // question was asked.
  ASSERT_EQ(popups.seen().size(), 5u);
  const platform::FileSelectRequest& store = popups.seen()[0].request;
  EXPECT_EQ(store.title, "Store parameters data");
  EXPECT_EQ(store.fileSpec, "*.prd");
  EXPECT_EQ(store.defaultDirectory, home + "/Documents");
  EXPECT_EQ(store.button, platform::VAL_SAVE_BUTTON);
  EXPECT_TRUE(store.restrictExtension);
  EXPECT_TRUE(store.allowMakeDirectory);
  const platform::FileSelectRequest& load = popups.seen()[1].request;
  EXPECT_EQ(load.title, "Load parameters data");
  EXPECT_EQ(load.fileSpec, "*.prd");
  EXPECT_EQ(load.defaultDirectory, home + "/Documents");
  EXPECT_EQ(load.button, platform::VAL_LOAD_BUTTON);
  EXPECT_TRUE(load.restrictExtension);
  EXPECT_FALSE(load.allowMakeDirectory);
  // After a file was used, Store proposes the shown name in that file's folder, while Load
  // proposes the remembered file itself.
  EXPECT_EQ(popups.seen()[2].request.fileSpec, "unitB.prd");
  EXPECT_EQ(popups.seen()[3].request.fileSpec, "unitB.prd");
  EXPECT_EQ(popups.seen()[3].request.defaultDirectory, sets + "/");
  EXPECT_EQ(popups.seen()[4].request.fileSpec, sets + "/first.prd");
  EXPECT_TRUE(Messages().empty()) << "a cancelled dialog is no error";
  setenv("HOME", oldHome.c_str(), 1);
}

TEST_F(ParFilesTest, ABadFileIsRefusedWithItsMessageAndChangesNothing) {
  ShowASet();
  const std::string good = sets + "/good.prd";
  PressStore(2, good);
  const Bytes valid = FileBytes(good);
  ASSERT_EQ(valid.size(), 1194u);
  ForgetTheSet();
  const Bytes before = Records();

  // The offsets follow the record order: PARAM from 16, CALIB from 988, INFO from 1048, the mask
  // from 1064. Where two things are broken, only the earlier check is named: the signature before
  // the checksums, and CALIB before INFO.
  const struct {
    std::vector<std::pair<std::size_t, std::uint8_t>> changes;
    const char* text;
  } cases[] = {
      {{{3, '5'}, {986, 0}}, "File not valid!\nSignature error - [0005] p[c]-AC"},
      {{{5, 'd'}}, "File not valid!\nSignature error - [0004] p[d]-AC"},
      // Each header byte is shown as its own character, a byte above 0x7F too.
      {{{0, 0xFC}, {5, 0xE9}}, "File not valid!\nSignature error - [\u00FC004] p[\u00E9]-AC"},
      {{{16, 1}}, "File not valid!\nChecksum error - PARAM"},
      {{{988 + 4, 1}, {1048, 9}}, "File not valid!\nChecksum error - CALIB"},
      {{{1048, 9}}, "File not valid!\nChecksum error - INFO"},
      {{{1064 + 5, 2}}, "File not valid!\nChecksum error (ByPass mask)"},
  };
  const std::string bad = sets + "/bad.prd";
  for (const auto& c : cases) {
    Bytes file = valid;
    for (const auto& [at, value] : c.changes) file[at] = value;
    WriteBytes(bad, file);
    popups.clear();
    PressLoad(1, bad);
    // A refused load leaves the records, the shown name and the remembered file untouched. This
    // differs from a file that cannot be read at all, tested below.
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string("Load|") + c.text});
    EXPECT_EQ(Records(), before);
    EXPECT_EQ(ConfigName(), "other");
    EXPECT_STREQ(InitData.lastParFile, good.c_str());
  }
}

// Each refusal keeps the system's message and title; the cause the program found is in the
// message's details, the file's own bytes escaped where they are no printable characters.
TEST_F(ParFilesTest, ARefusedFileTellsItsCauseInTheDetails) {
  PressStore(2, sets + "/good.prd");
  const Bytes valid = FileBytes(sets + "/good.prd");
  ASSERT_EQ(valid.size(), 1194u);
  // Masks to 16 bits, so a value that wrapped below zero prints as its low word.
  const auto hex4 = [](unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFFu);
    return std::string(text);
  };
  // The PARAM checksum word, and what the bytes give when the first of them turns into 1.
  const unsigned stored = valid[986] | valid[987] << 8;
  // For example, with a stored word of 0x1234 and byte 16 at 0, the bytes give 0x1233.
  const unsigned given = stored - (1u - valid[16]);
  const auto changed = [&](std::vector<std::pair<std::size_t, std::uint8_t>> changes) {
    Bytes file = valid;
    for (const auto& [at, value] : changes) file[at] = value;
    return file;
  };
  const struct {
    Bytes file;
    const char* text;
    std::string cause;
  } cases[] = {
      {Bytes{'0', '0', '0', '4', 'p', 'c'}, "Some error occurred...", "6 bytes, not 1194"},
      {changed({{16, 1}}), "File not valid!\nChecksum error - PARAM",
       "the checksum of PARAM (file bytes 16 to 987) is " + hex4(stored) + ", its bytes give " +
           hex4(given)},
      {changed({{0, 0x01}, {3, '7'}}), "File not valid!\nSignature error - [\\x01007] p[c]-AC",
       "firmware code found \"\\x01007\", expected \"0004\""},
      {changed({{5, 0x7F}}), "File not valid!\nSignature error - [0004] p[\\x7F]-AC",
       "parameter letter found '\\x7F', expected 'c'"},
  };
  const std::string bad = sets + "/bad.prd";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cause);
    WriteBytes(bad, c.file);
    popups.clear();
    PressLoad(1, bad);
    ASSERT_EQ(Messages(), std::vector<std::string>{std::string("Load|") + c.text});
    // The details are "File: ", then the path, a newline and the cause.
    EXPECT_EQ(popups.seen().back().details, "File: " + bad + "\n" + c.cause);
  }
  const std::string missing = sets + "/missing.prd";
  popups.clear();
  PressLoad(1, missing);
  ASSERT_EQ(Messages(), std::vector<std::string>{"Load|Some error occurred..."});
  EXPECT_EQ(popups.seen().back().details, "File: " + missing + "\nno such file");
}

TEST_F(ParFilesTest, OnlyTheFirmwareDigitsAndTheParameterLetterAreTested) {
  ShowASet();
  const std::string path = sets + "/letters.prd";
  PressStore(2, path);
  Bytes file = FileBytes(path);
  const Bytes set = Records();
  // These bytes include the last two header bytes, so neither of them is checked on load. Only
  // bytes 0 to 3 and byte 5 are.
  for (std::size_t at : {4u, 6u, 7u, 8u, 13u, 14u, 15u}) file[at] = 'x';
  WriteBytes(path, file);
  ForgetTheSet();
  PressLoad(1, path);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Records(), set);
}

TEST_F(ParFilesTest, AFileThatCannotBeReadForgetsTheLastFile) {
  ShowASet();
  PressStore(2, sets + "/kept.prd");
  // 100 bytes are far short of 1194, so the file cannot be read as a set.
  WriteBytes(sets + "/short.prd", Bytes(100, 0));
  const Bytes before = Records();
  for (const std::string& path : {sets + "/short.prd", sets + "/missing.prd"}) {
    popups.clear();
    PressLoad(1, path);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Load|Some error occurred..."});
    EXPECT_EQ(Records(), before);
    EXPECT_EQ(ConfigName(), "");
    EXPECT_STREQ(InitData.lastParFile, "");
  }
}

// "set.old" is stored as set.prd, while "set.backup" keeps its ending and gets ".prd" added. The
// shown name is the file name without ".prd".
TEST_F(ParFilesTest, TheExtensionIsForcedToPrdAndReplacingTheFinalFileIsAsked) {
  PressStore(2, sets + "/set.old");
  PressStore(2, sets + "/set.backup");
  EXPECT_EQ(popups.seen().size(), 2u) << "no question about a file that does not exist";
  EXPECT_TRUE(std::filesystem::exists(sets + "/set.prd"));
  EXPECT_FALSE(std::filesystem::exists(sets + "/set.old"));
  EXPECT_FALSE(std::filesystem::exists(sets + "/set.old.prd"));
  EXPECT_TRUE(std::filesystem::exists(sets + "/set.backup.prd"));
  EXPECT_EQ(ConfigName(), "set.backup");

  // set.old now stands for the existing set.prd: the question names that file, and No keeps it
  // and everything remembered.
  const Bytes first = FileBytes(sets + "/set.prd");
  ShowASet();
  popups.clear();
  // The question names set.prd, the file that would really be replaced, not the typed set.old.
  PressStore(2, sets + "/set.old");
  ASSERT_EQ(popups.seen().size(), 2u);
  EXPECT_EQ(popups.seen()[1].kind, Popup::Confirm);
  EXPECT_EQ(popups.seen()[1].title, "Store parameters data");
  EXPECT_EQ(popups.seen()[1].text, "set.prd already exists.\nDo you want to replace it?");
  EXPECT_EQ(FileBytes(sets + "/set.prd"), first);
  EXPECT_FALSE(std::filesystem::exists(sets + "/set.old.prd"));
  EXPECT_EQ(InitData.lastParFile, sets + "/set.backup.prd");
  EXPECT_EQ(ConfigName(), "set.backup");
  EXPECT_TRUE(Messages().empty());

  // After Yes, the remembered file and the shown name follow the final name, set.prd, not the one
  // typed.
  popups.answerConfirm(1);
  PressStore(2, sets + "/set.old");
  EXPECT_NE(FileBytes(sets + "/set.prd"), first);
  EXPECT_EQ(InitData.lastParFile, sets + "/set.prd");
  EXPECT_EQ(ConfigName(), "set");
  EXPECT_TRUE(Messages().empty());
}

// Where letter case matters, a file whose extension is PRD is still a parameter file: it loads
// as it is named, at start-up too. A store always writes the extension as ".prd".
TEST_F(ParFilesTest, AFileNamedInCapitalsLoadsItself) {
  ShowASet();
  // The store writes the extension in lower case; the test then renames the file to capitals so
  // the load sees "UNIT.PRD".
  PressStore(2, sets + "/UNIT.PRD");
  ASSERT_TRUE(std::filesystem::exists(sets + "/UNIT.prd"));
  EXPECT_FALSE(std::filesystem::exists(sets + "/UNIT.PRD"));
  const std::string path = sets + "/UNIT.PRD";
  std::filesystem::rename(sets + "/UNIT.prd", path);
  const Bytes set = Records();

  ForgetTheSet();
  PressLoad(1, path);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Records(), set);
  EXPECT_EQ(ConfigName(), "UNIT");
  EXPECT_EQ(InitData.lastParFile, path);

  ForgetTheSet();
  // Start-up reloads the remembered file under its capital name.
  StartProgram();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Records(), set);
  EXPECT_EQ(ConfigName(), "UNIT");
}

// The remembered file holds 259 characters: a longer path is refused, never remembered cut short.
TEST_F(ParFilesTest, APathLongerThanTheRememberedFileCanHoldIsRefused) {
  // Two folders of 120 characters push the full path past 259 characters.
  const std::string deep = sets + "/" + std::string(120, 'd') + "/" + std::string(120, 'e');
  std::filesystem::create_directories(deep);
  const std::string path = deep + "/set.prd";
  ASSERT_GT(path.size(), 259u);
  // This store gives a remembered file that the refused path must not replace.
  PressStore(2, sets + "/short.prd");
  PressStore(2, path);
  EXPECT_FALSE(std::filesystem::exists(path));
  // The store was refused, so the test places a valid file at the long path itself; the load is
  // still refused on length alone.
  WriteBytes(path, FileBytes(sets + "/short.prd"));
  PressLoad(1, path);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Store|Some error occurred...",
                                                  "Load|Some error occurred..."}));
  EXPECT_EQ(InitData.lastParFile, sets + "/short.prd");
  const std::string cause =
      "File: " + path + "\nthe path is longer than 259 characters, the most the tool remembers";
  EXPECT_EQ(Details(), (std::vector<std::string>{cause, cause}));
}

// A store that fails midway (the process may write only 512 bytes per file) or cannot write at
// all (the name is a folder) reports it and leaves the file it would have replaced as it was.
TEST_F(ParFilesTest, AFailedStoreLeavesTheOldFileIntact) {
  ShowASet();
  const std::string path = sets + "/set.prd";
  PressStore(2, path);
  const Bytes old = FileBytes(path);
  ASSERT_EQ(old.size(), 1194u);
  ForgetTheSet();
  popups.clear();

  // With SIGXFSZ ignored, writing past the size limit fails with "File too large" instead of
  // ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // 512 bytes is below the 1194 a set needs, so the write fails partway through.
  small.rlim_cur = 512;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // set.prd exists, so the replace question must be answered Yes for the store to reach the write.
  popups.answerConfirm(1);
  PressStore(2, path);
  // The limit is restored before the file is read back.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  EXPECT_EQ(FileBytes(path), old);

  // A folder with the file's name exists, so the question is asked and answered Yes, and the write
  // itself then fails.
  std::filesystem::create_directory(sets + "/folder.prd");
  popups.answerConfirm(1);
  PressStore(2, sets + "/folder.prd");
  EXPECT_TRUE(std::filesystem::is_directory(sets + "/folder.prd"));

  EXPECT_EQ(Messages(), (std::vector<std::string>{"Store|Some error occurred...",
                                                  "Store|Some error occurred..."}));
  // The system's own words for each failure, with the file it concerns.
  EXPECT_EQ(Details(), (std::vector<std::string>{"File: " + path + "\nFile too large",
                                                 "File: " + sets + "/folder.prd\nIs a directory"}));
  // Failed stores keep the shown name and the remembered file from before.
  EXPECT_EQ(ConfigName(), "other");
  EXPECT_STREQ(InitData.lastParFile, path.c_str());
}

TEST_F(ParFilesTest, StartUpLoadsTheLastFileAgainWithoutADialog) {
  ShowASet();
  const std::string path = sets + "/unitC.prd";
  PressStore(2, path);
  const Bytes set = Records();
  ForgetTheSet();
  popups.clear();

  StartProgram();
  EXPECT_TRUE(popups.seen().empty());
  EXPECT_EQ(Records(), set);
  EXPECT_EQ(ConfigName(), "unitC");
  EXPECT_FALSE(ParDataChanged());

  // With the remembered file cleared and saved, the next start has nothing to load and shows no
  // name.
  InitData.lastParFile[0] = '\0';
  WriteInitFile();
  StartProgram();
  EXPECT_TRUE(popups.seen().empty());
  EXPECT_EQ(ConfigName(), "");
}

}  // namespace

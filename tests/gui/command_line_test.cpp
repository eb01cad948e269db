// The program's command line: a parameter file named there opens at start as Load would open it,
// in place of the remembered one; --help and --version answer without a window; anything else is
// refused with a usage line.
#include "app/command_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/bypass.h"
#include "app/panels.h"
#include "app/settings.h"
#include "app/startup.h"
#include "app/unsaved_changes.h"
#include "core/records.h"
#include "orvane_version.h"
#include "platform/ui.h"
#include "project_dir.h"
#include "recording_popups.h"
#include "screen.h"
#include "start_files.h"

namespace fs = std::filesystem;
using testing_support::Popup;
using testing_support::ProjectDir;
using testing_support::RecordingPopups;
using testing_support::SettingsNaming;
using testing_support::WriteBytes;
using testing_support::ZeroParFile;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The refusal cases expect exactly this line on stderr, and the help cases expect stdout to begin
// with it.
constexpr const char* kUsageLine = "usage: orvane-user [FILE.prd | --help | --version]\n";

// An unopened file yields no characters, so a missing output file reads as the empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The zero set with NUMvDriverOn 15.0 (PARAM byte 2 = 150), PARAM's checksum FFFF - 150.
Bytes UnitA() {
  Bytes file = ZeroParFile();
  // File offset 18 is PARAM byte 2, so the PARAM record starts 16 bytes into the file and its
  // checksum word, PARAM bytes 970-971, sits at file offsets 986-987.
  file[18] = 150;
  // The checksum is stored low byte first: 0xFFFF - 150 = 65385 = 0xFF69, giving 0x69 then 0xFF.
  file[986] = 0x69;
  file[987] = 0xFF;
  return file;
}

// The code ReadCommandLine returned, the path it put in its out-parameter, and everything it wrote
// to each stream.
struct Answer {
  int code;
  std::string parFile, out, err;
};

// ReadCommandLine in this process, its two streams caught in memory.
Answer Read(std::vector<std::string> args) {
  // The program name goes in front as argv[0], so callers list only the arguments.
  args.insert(args.begin(), "orvane-user");
  std::vector<char*> argv;
  // The pointers point into the strings of args, which outlive the call.
  for (std::string& a : args) argv.push_back(a.data());
  // argv ends in a null pointer, as main's does.
  argv.push_back(nullptr);
  char* outText = nullptr;
  char* errText = nullptr;
  std::size_t outSize = 0, errSize = 0;
  std::FILE* out = open_memstream(&outText, &outSize);
  std::FILE* err = open_memstream(&errText, &errSize);
  Answer answer;
  answer.code =
      ReadCommandLine(static_cast<int>(args.size()), argv.data(), answer.parFile, out, err);
  // A memstream's buffer and size are only settled once the stream is flushed or closed, so both
  // streams close before their text is copied.
  std::fclose(out);
  std::fclose(err);
  answer.out.assign(outText, outSize);
  answer.err.assign(errText, errSize);
  // The buffers belong to the caller and are released with free.
  std::free(outText);
  std::free(errText);
  return answer;
}

TEST(CommandLine, AnswersHelpAndVersionRefusesTheRestAndTakesOneFile) {
  const std::string version = std::string("orvane-user ") + ORVANE_VERSION + "\n";
  const std::string cwd = fs::current_path().string();
  // code -1 means start-up goes on with parFile, 0 means answered and exit, 2 means refused. A
  // relative name comes back joined to the current directory, e.g. sets/unitA.prd becomes cwd +
  // /sets/unitA.prd.
  const struct {
    std::vector<std::string> args;
    int code;
    std::string parFile;
    bool helpOnOut;
    std::string out, err;
  } cases[] = {
      {{}, -1, "", false, "", ""},
      {{"/sets/unitA.prd"}, -1, "/sets/unitA.prd", false, "", ""},
      {{"sets/unitA.prd"}, -1, cwd + "/sets/unitA.prd", false, "", ""},
      {{"--version"}, 0, "", false, version, ""},
      {{"--help"}, 0, "", true, "", ""},
      {{"-h"}, 0, "", true, "", ""},
      {{"--verbose"}, 2, "", false, "", kUsageLine},
      {{"-platform", "offscreen"}, 2, "", false, "", kUsageLine},
      {{"a.prd", "b.prd"}, 2, "", false, "", kUsageLine},
      {{"--version", "a.prd"}, 2, "", false, "", kUsageLine},
      {{"-"}, 2, "", false, "", kUsageLine},
      {{""}, 2, "", false, "", kUsageLine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Answer a = Read(c.args);
    EXPECT_EQ(a.code, c.code);
    EXPECT_EQ(a.parFile, c.parFile);
    EXPECT_EQ(a.err, c.err);
    if (c.helpOnOut) {
      // Help text is checked only for starting with the usage line and naming --version, not word
      // for word.
      EXPECT_EQ(a.out.rfind(kUsageLine, 0), 0u) << a.out;
      EXPECT_NE(a.out.find("--version"), std::string::npos) << a.out;
    } else {
      EXPECT_EQ(a.out, c.out);
    }
  }
}

// The program itself with no display to open: a window would make it fail at start.
TEST(CommandLineProcess, AnswersWithoutADisplay) {
  char scratch[] = "/tmp/orvane-args-XXXXXX";
  // mkdtemp rewrites the Xs in place, so scratch then holds the directory's real name.
  ASSERT_NE(mkdtemp(scratch), nullptr);
  const std::string out = std::string(scratch) + "/out";
  const std::string err = std::string(scratch) + "/err";
  // The child gets only this environment: xcb is asked for but no DISPLAY is given, so it can only
  // pass by answering before it makes a window.
  std::vector<std::string> env = {"QT_QPA_PLATFORM=xcb", "PATH=/usr/bin:/bin",
                                  std::string("HOME=") + scratch};
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const struct {
    const char* arg;
    int code;
    std::string out, err;
  } cases[] = {
      {"--version", 0, std::string("orvane-user ") + ORVANE_VERSION + "\n", ""},
      {"--nonsense", 2, "", kUsageLine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 go to files, truncated for each case so earlier output is not read
    // again.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char* argv[] = {const_cast<char*>(ORVANE_USER_PATH), const_cast<char*>(c.arg), nullptr};
    pid_t pid = -1;
    // posix_spawn returns 0 on success and an error number otherwise.
    ASSERT_EQ(posix_spawn(&pid, ORVANE_USER_PATH, &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A child ended by a signal, such as a crash at start, fails here rather than giving a
    // misleading exit code.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.code);
    EXPECT_EQ(ReadText(out), c.out);
    EXPECT_EQ(ReadText(err), c.err);
  }
  fs::remove_all(scratch);
}

std::string ConfigName() {
  // The buffer starts as "?" so an unwritten buffer cannot pass for the empty name the refusal
  // test expects.
  char name[256] = "?";
  GetConfigName(name, sizeof name);
  return name;
}

double ShownDriverOn() {
  // -1 matches none of the expected values (0 or 15), so an unread control cannot pass.
  double value = -1;
  platform::GetCtrlVal(hParamPanel, ParamCtl::NUMvDriverOn, &value);
  return value;
}

Bytes DefaultParam() {
  // This overwrites the live ParamRecord with the defaults, so callers must copy the shown record
  // first.
  InitParData();
  UpdateCheckSums();
  return Bytes(ParamRecord, ParamRecord + PARAM_RECORD_SIZE);
}

// A start-up with a remembered file (all zero, so NUMvDriverOn 0) and perhaps a file named on the
// command line.
class StartFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts with a remembered all-zero file named in the settings file.
    WriteBytes(dir.file("remembered.prd"), ZeroParFile());
    WriteBytes(dir.file("velkaris.ini"), SettingsNaming(dir.file("remembered.prd")));
  }
  void TearDown() override {
    // Clearing the named file keeps it from reaching a later test's start-up.
    SetStartParFile("");
    // The panel exists only if StartUp got far enough to make it.
    if (hMainPanel > 0) {
      platform::SetCtrlAttribute(hMainPanel, MainCtl::TIMglobal, platform::ATTR_ENABLED, 0);
      platform::HidePanel(hMainPanel);
    }
  }
  // Starts the program as `orvane-user NAMED` would (the path as the command line makes it).
  void StartWith(const std::string& named) {
    SetStartParFile(named);
    ASSERT_EQ(StartUp(), 0);
    // The global timer is stopped so it cannot change panels or records while the test checks
    // them.
    platform::SetCtrlAttribute(hMainPanel, MainCtl::TIMglobal, platform::ATTR_ENABLED, 0);
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const Popup& p : popups.seen()) texts.push_back(p.title + "|" + p.text);
    return texts;
  }

  ProjectDir dir;
  RecordingPopups popups;
};

TEST_F(StartFileTest, ANamedFileLoadsInPlaceOfTheRememberedOneAndIsRemembered) {
  WriteBytes(dir.file("unitA.prd"), UnitA());
  StartWith(dir.file("unitA.prd"));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(ConfigName(), "unitA");
  EXPECT_STREQ(InitData.lastParFile, dir.file("unitA.prd").c_str());
  const std::string settings = ReadText(dir.file("velkaris.ini"));
  // The settings file is 262 bytes with the remembered path, NUL-terminated, from offset 2.
  ASSERT_EQ(settings.size(), 262u);
  EXPECT_STREQ(settings.c_str() + 2, dir.file("unitA.prd").c_str());
  EXPECT_EQ(ShownDriverOn(), 15.0);
  EXPECT_EQ(ParamRecord[2], 150);
  // A file just loaded counts as unchanged.
  EXPECT_FALSE(ParDataChanged());
}

// Load forces the extension "prd" on the name it is given, and so does the command line.
TEST_F(StartFileTest, ANameWithoutTheExtensionOpensThePrdFile) {
  WriteBytes(dir.file("unitA.prd"), UnitA());
  StartWith(dir.file("unitA"));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(ConfigName(), "unitA");
  EXPECT_STREQ(InitData.lastParFile, dir.file("unitA.prd").c_str());
  EXPECT_EQ(ShownDriverOn(), 15.0);
}

TEST_F(StartFileTest, WithoutANamedFileTheRememberedOneLoadsSilently) {
  StartWith("");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(ConfigName(), "remembered");
  EXPECT_EQ(ShownDriverOn(), 0.0);
}

// A refused file shows Load's message under "Load", and neither it nor the remembered file is
// loaded: the panel shows the defaults. Only a file that cannot be read is forgotten, as Load
// forgets it.
TEST_F(StartFileTest, ARefusedFileShowsLoadsMessageAndLoadsNothing) {
  Bytes badSignature = UnitA();
  // Byte 3 is altered, which breaks the signature while PARAM stays intact.
  badSignature[3] = '5';
  Bytes badParam = UnitA();
  // 0x68 is one below the right low byte 0x69, so only PARAM's checksum is wrong.
  badParam[986] = 0x68;
  const struct {
    const char* name;
    Bytes bytes;  // empty: no such file
    std::string message;
    bool forgotten;
  } cases[] = {
      {"badsig", badSignature, "Load|File not valid!\nSignature error - [0005] p[c]-AC", false},
      {"badparam", badParam, "Load|File not valid!\nChecksum error - PARAM", false},
      {"missing", {}, "Load|Some error occurred...", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(std::string(c.name) + ".prd");
    // The missing case writes nothing, so no file exists at that path.
    if (!c.bytes.empty()) WriteBytes(path, c.bytes);
    popups.clear();
    StartWith(path);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(ConfigName(), "");
    EXPECT_STREQ(InitData.lastParFile, c.forgotten ? "" : dir.file("remembered.prd").c_str());
    // Copied before DefaultParam, which rewrites ParamRecord.
    const Bytes shown(ParamRecord, ParamRecord + PARAM_RECORD_SIZE);
    EXPECT_NE(ShownDriverOn(), 15.0);
    EXPECT_EQ(shown, DefaultParam());
    // Run by hand so each case starts with the panel hidden and no named file; the fixture runs it
    // again after the test.
    TearDown();
  }
}

}  // namespace

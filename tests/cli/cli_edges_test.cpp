// orvane-cli at the edges of its files and outputs: a second send to the same serial, outputs that
// cannot be written, a file-size limit, pipes and links where a file is expected, hostile
// controller text and names at the system's limits. Each run ends with a message and its exit
// code, never hangs, and leaves no temporary file or torn line behind.
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>

#include "cli_fixture.h"
#include "core/live_csv.h"

using namespace cli_fixture;

namespace {

constexpr auto kNoHang = std::chrono::seconds(20);

class CliEdgesTest : public CliTest {
 protected:
  // A file whose PARAM flags NUMvDriverOn, so that a send first secures the unit's PARAM in its
  // backup file.
  void WriteFlaggedFile(SimProcess& unit, const std::string& name) {
    Bytes flagged = ReadUnit(unit, "read.prd");
    ASSERT_EQ(flagged.size(), 1194u);
    flagged[kDriverOffAt] = 77;
    SealPart(flagged, kParamAt, kParamSize);
    flagged[kMaskAt + kDriverOnRow] = 1;
    SealPart(flagged, kMaskAt, kMaskSize);
    WriteBytes(File(name), flagged);
  }
  // Names in the scratch folder the test did not make itself: temporary files left behind.
  std::vector<std::string> StrayFiles(const std::vector<std::string>& expected) const {
    std::vector<std::string> stray;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
      const std::string name = e.path().filename().string();
      if (std::find(expected.begin(), expected.end(), name) == expected.end())
        stray.push_back(name);
    }
    return stray;
  }
};

// Every line of a recording holds the header's number of columns and ends in a newline.
void ExpectWholeLines(const Bytes& bytes) {
  const std::string text(bytes.begin(), bytes.end());
  if (text.empty()) return;
  EXPECT_EQ(text.back(), '\n') << "a torn last line";
  const std::string header = LiveCsvHeader();
  const auto columns = std::count(header.begin(), header.end(), ',');
  std::size_t from = 0;
  for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
    const std::string line = text.substr(from, end - from);
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), columns) << line;
  }
}

// Another send holds the unit's backup files: the second send neither overwrites nor removes the
// backup, writes nothing to its controller, and says why.
TEST_F(CliEdgesTest, ASecondSendToTheSameSerialLeavesTheFirstsBackupAlone) {
  SimProcess unit;
  WriteFlaggedFile(unit, "flagged.prd");
  const fs::path backup = dir / "backup" / "P_SN000001234.tmp";
  const Bytes firstsBackup(972, 0x5A);
  WriteBytes(backup, firstsBackup);
  const std::string lockPath = (dir / "backup" / "SN000001234.lock").string();
  const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);

  unit.clearReceivedFrames();
  const std::vector<std::string> send = {"send",         File("flagged.prd"), "--port",
                                         unit.ptyPath(), "--backup-dir",      File("backup")};
  const CliRun refused = Cli(send);
  EXPECT_EQ(refused.code, 5) << refused.err;
  EXPECT_NE(refused.err.find("holds its backup file"), std::string::npos) << refused.err;
  EXPECT_EQ(FileBytes(backup), firstsBackup);
  EXPECT_TRUE(FramesOf(unit, 4).empty()) << "nothing may be written to the unit";

  // Once the first send has ended, the next one goes through and takes its lock file along.
  close(lock);
  const CliRun sent = Cli(send);
  EXPECT_EQ(sent.code, 0) << sent.err;
  EXPECT_TRUE(fs::is_empty(dir / "backup"));
}

// Standard output on a full device: what a command printed was lost, so it did not succeed.
TEST_F(CliEdgesTest, AnOutputThatCannotBeWrittenFailsTheCommand) {
  SimProcess unit;
  ReadUnit(unit, "a.prd");
  Bytes changed = FileBytes(File("a.prd"));
  changed[kDriverOffAt] ^= 1;
  SealPart(changed, kParamAt, kParamSize);
  WriteBytes(File("b.prd"), changed);
  // `ports` lists COM7 from a portable copy's ports/ folder.
  fs::create_directories(dir / "bin" / "ports");
  std::ofstream(dir / "bin" / "screen.uir").flush();
  fs::copy_file(ORVANE_CLI_PATH, dir / "bin" / "orvane-cli");
  fs::create_symlink(unit.ptyPath(), dir / "bin" / "ports" / "com7");
  const std::string copy = (dir / "bin" / "orvane-cli").string();

  const struct {
    std::vector<std::string> args;
    const char* program;
  } cases[] = {
      {{"ports"}, copy.c_str()},
      {{"info", "--port", unit.ptyPath()}, ORVANE_CLI_PATH},
      {{"diff", File("a.prd"), File("b.prd")}, ORVANE_CLI_PATH},
      {{"diff", File("a.prd"), File("b.prd"), "--json"}, ORVANE_CLI_PATH},
      {{"live", "--port", unit.ptyPath()}, ORVANE_CLI_PATH},
  };
  for (const auto& c : cases) {
    const CliRun run = Finish(Start(c.args, "full", c.program, "/dev/full"), "full", kNoHang);
    EXPECT_EQ(run.code, 6) << c.args[0] << ": " << run.err;
    EXPECT_NE(run.err.find("standard output cannot be written: No space left on device"),
              std::string::npos)
        << c.args[0] << ": " << run.err;
  }
}

// A write past the size limit fails like a full disk: the command says so and exits 6, `read`
// leaves no file and no temporary file, and a recording keeps its whole lines.
TEST_F(CliEdgesTest, AFileSizeLimitFailsTheWriteNotTheProgram) {
  SimProcess unit;
  const struct {
    std::vector<std::string> args;
    const char* written;
    const char* message;
  } cases[] = {
      {{"read", "--port", unit.ptyPath(), "-o", File("unit.prd")},
       "unit.prd",
       "unit.prd cannot be written: File too large"},
      {{"live", "--port", unit.ptyPath(), "--csv", File("live.csv")},
       "live.csv",
       "The disk is full. Recording stopped."},
  };
  for (const auto& c : cases) {
    // bash counts the limit in blocks of 1024 bytes: less than a parameter file, a few lines.
    const CliRun run = Finish(Start(c.args, "limit", ORVANE_CLI_PATH, "",
                                    {"/bin/bash", "-c", "ulimit -f 1 && exec \"$0\" \"$@\""}),
                              "limit", kNoHang);
    EXPECT_EQ(run.code, 6) << c.args[0] << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args[0] << ": " << run.err;
    EXPECT_EQ(StrayFiles({"backup", "limit.out", "limit.err", "live.csv"}),
              std::vector<std::string>{})
        << c.args[0];
    ExpectWholeLines(FileBytes(File(c.written)));
  }
  EXPECT_FALSE(fs::exists(File("unit.prd")));
}

// The folder of a recording removed while it runs: the command stops at once, not when its
// time is up, and says why.
TEST_F(CliEdgesTest, LiveStopsAtOnceWhenItsFileIsGone) {
  SimProcess unit;
  fs::create_directory(dir / "rec");
  const std::string csv = (dir / "rec" / "live.csv").string();
  const pid_t live =
      Start({"live", "--port", unit.ptyPath(), "--csv", csv}, "live", ORVANE_CLI_PATH);
  const auto deadline = std::chrono::steady_clock::now() + kNoHang;
  while (FileBytes(csv).size() <= LiveCsvHeader().size() &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  fs::remove_all(dir / "rec");
  const CliRun run = Finish(live, "live", kNoHang);
  EXPECT_EQ(run.code, 6) << run.err;
  EXPECT_NE(run.err.find("The file or its folder is gone. Recording stopped."), std::string::npos)
      << run.err;
}

// A pipe where a file is read or replaced is refused at once; a link is replaced, never written
// through.
TEST_F(CliEdgesTest, PipesAreRefusedAndLinksReplacedNeverFollowed) {
  SimProcess unit;
  ReadUnit(unit, "a.prd");
  ASSERT_EQ(mkfifo(File("pipe").c_str(), 0644), 0);
  WriteBytes(File("target"), Bytes{'k', 'e', 'e', 'p'});
  fs::create_symlink(File("target"), File("link.csv"));
  fs::create_symlink(File("target"), File("link.prd"));

  const struct {
    std::vector<std::string> args;
    const char* message;
  } refused[] = {
      {{"send", File("pipe"), "--port", unit.ptyPath()}, "(not a regular file)"},
      {{"diff", File("pipe"), File("a.prd")}, "(not a regular file)"},
      {{"live", "--port", unit.ptyPath(), "--csv", File("pipe"), "--force"},
       "pipe cannot be written: not a regular file"},
      {{"read", "--port", unit.ptyPath(), "-o", File("pipe"), "--force"},
       "pipe cannot be written: not a regular file"},
  };
  for (const auto& c : refused) {
    const CliRun run = Finish(Start(c.args, "run", ORVANE_CLI_PATH), "run", kNoHang);
    EXPECT_EQ(run.code, 6) << c.args[0] << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args[0] << ": " << run.err;
    EXPECT_TRUE(fs::is_fifo(File("pipe"))) << c.args[0];
  }

  for (const char* link : {"link.csv", "link.prd"}) {
    const std::vector<std::string> args =
        std::string(link) == "link.csv"
            ? std::vector<std::string>{"live", "--port", unit.ptyPath(), "--seconds",
                                       "0.5",  "--csv",  File(link),     "--force"}
            : std::vector<std::string>{"read", "--port",   unit.ptyPath(),
                                       "-o",   File(link), "--force"};
    const CliRun run = Finish(Start(args, "run", ORVANE_CLI_PATH), "run", kNoHang);
    EXPECT_EQ(run.code, 0) << link << ": " << run.err;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(File(link)))) << link;
    EXPECT_EQ(FileBytes(File("target")), (Bytes{'k', 'e', 'e', 'p'})) << link;
  }
}

// The controller's texts reach the terminal with every byte that is not printable escaped.
TEST_F(CliEdgesTest, ControllerTextIsPrintedEscaped) {
  SimProcess unit({"--data-name", "A\x1b[2J\r\nB\\", "--version-text",
                   "V\x07\x9b"
                   "1"});
  const CliRun info = Cli({"info", "--port", unit.ptyPath()});
  ASSERT_EQ(info.code, 0) << info.err;
  EXPECT_NE(info.out.find("\nversion: V\\x07\\x9B1\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("\ndata-set name: A\\x1B[2J\\x0D\\x0AB\\\\\n"), std::string::npos)
      << info.out;
}

// Names at the limits: a COM number beyond the ports is a usage error, however long; a file
// name of 255 characters is written; a file that cannot be read says which and why.
TEST_F(CliEdgesTest, NamesAtTheLimits) {
  SimProcess unit;
  for (const char* port : {"COM4294967305", "COM0", "COM256", "COM1x"}) {
    const CliRun run = Cli({"info", "--port", port});
    EXPECT_EQ(run.code, 2) << port << ": " << run.err;
    EXPECT_NE(run.err.find("names no port"), std::string::npos) << port << ": " << run.err;
  }

  const std::string longName = std::string(251, 'n') + ".prd";
  const CliRun read = Cli({"read", "--port", unit.ptyPath(), "-o", File(longName)});
  EXPECT_EQ(read.code, 0) << read.err;
  EXPECT_EQ(FileBytes(File(longName)).size(), 1194u);

  WriteBytes(File("short.prd"), Bytes(10, 0));
  const struct {
    const char* file;
    const char* message;
  } unreadable[] = {
      {"none.prd", "none.prd: Some error occurred... (no such file)"},
      {"short.prd", "short.prd: Some error occurred... (10 bytes, not 1194)"},
  };
  for (const auto& c : unreadable) {
    const CliRun run = Cli({"send", File(c.file), "--port", unit.ptyPath()});
    EXPECT_EQ(run.code, 6) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

}  // namespace

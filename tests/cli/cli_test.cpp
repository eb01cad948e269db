// orvane-cli as a script runs it: the real program against orvane-sim on a pseudo-terminal, its
// exit codes, its files and the frames on the wire.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "cli_fixture.h"
#include "core/live_csv.h"
#include "ser2net_process.h"
#include "sim_process.h"

using namespace cli_fixture;
using testing_support::Ser2netAccepter;
using testing_support::Ser2netProcess;
using testing_support::SimProcess;

namespace {

TEST_F(CliTest, ReadWritesTheFileAsStoreDoesAndASentFileComesBackByteForByte) {
  SimProcess first;
  const Bytes read = ReadUnit(first, "a.prd");
  ASSERT_EQ(read.size(), 1194u);
  const Bytes header(read.begin(), read.begin() + 16);
  EXPECT_EQ(header, (Bytes{'0', '0', '0', '4', 'p', 'c', 'A', 'C', 0, 0, 0, 0, 0, 0, 0xB5, 0xE0}));
  // Every bypass flag clear, and the mask's checksum word made for that.
  EXPECT_EQ(Bytes(read.begin() + kMaskAt, read.begin() + kMaskAt + 128), Bytes(128, 0));
  EXPECT_EQ(read[1192], 0xFF);
  EXPECT_EQ(read[1193], 0xFF);

  Bytes changed = read;
  changed[kDriverOnAt] = 99;
  SealPart(changed, kParamAt, kParamSize);
  WriteBytes(File("b.prd"), changed);

  SimProcess second;
  second.clearReceivedFrames();
  const CliRun sent = Cli({"send", File("b.prd"), "--port", second.ptyPath()});
  ASSERT_EQ(sent.code, 0) << sent.err;

  // On the wire: one write begin for 1008 bytes of area 1, then the image in 8 blocks whose
  // record part is the file's PARAM with its 16-bit words high byte first.
  const std::vector<Bytes> begin = FramesOf(second, 4);
  ASSERT_EQ(begin.size(), 1u);
  EXPECT_EQ(begin[0], (Bytes{0xAA, 0xF0, 0x04, 0x04, 0x00, 0x04, 0x03, 0xF0, 0x00, 0x01, 0x00}));
  Bytes image;
  for (const Bytes& block : FramesOf(second, 5))
    image.insert(image.end(), block.begin() + 6, block.end() - 1);
  ASSERT_EQ(image.size(), 1008u);
  EXPECT_EQ(image[2], 99);
  EXPECT_EQ(image[3], changed[kDriverOffAt]);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[972])), "b");
  // On disk: reading the second unit back gives the sent file again, byte for byte.
  EXPECT_EQ(ReadUnit(second, "c.prd"), changed);
}

// The file flags NUMvDriverOn and changes both it and NUMvDriverOff: the flagged field keeps the
// controller's value, the other takes the file's.
TEST_F(CliTest, ASendWithBypassFlagsKeepsTheControllersValuesAndItsBackupOnlyOnFailure) {
  SimProcess unit;
  const Bytes read = ReadUnit(unit, "a.prd");
  const std::uint8_t controllersValue = read[kDriverOnAt];
  Bytes flagged = read;
  flagged[kDriverOnAt] = static_cast<std::uint8_t>(controllersValue + 7);
  flagged[kDriverOffAt] = 77;
  SealPart(flagged, kParamAt, kParamSize);
  flagged[kMaskAt + kDriverOnRow] = 1;
  SealPart(flagged, kMaskAt, kMaskSize);
  WriteBytes(File("flagged.prd"), flagged);

  const CliRun sent =
      Cli({"send", File("flagged.prd"), "--port", unit.ptyPath(), "--backup-dir", File("backup")});
  ASSERT_EQ(sent.code, 0) << sent.err;
  const Bytes back = ReadUnit(unit, "back.prd");
  EXPECT_EQ(back[kDriverOnAt], controllersValue);
  EXPECT_EQ(back[kDriverOffAt], 77);
  EXPECT_TRUE(fs::is_empty(dir / "backup"));

  // The link fails after the third block: the backup file of unit 0:1234 stays, holding the
  // controller's PARAM as it was.
  unit.command("fault silence-after-block:3");
  ShortenWaits();
  const CliRun failed =
      Cli({"send", File("flagged.prd"), "--port", unit.ptyPath(), "--backup-dir", File("backup")});
  EXPECT_EQ(failed.code, 5) << failed.err;
  const Bytes backup = FileBytes(dir / "backup" / "P_SN000001234.tmp");
  ASSERT_EQ(backup.size(), 972u);
  EXPECT_EQ(Bytes(backup.begin(), backup.end()),
            Bytes(back.begin() + kParamAt, back.begin() + kParamAt + kParamSize));

  // Now the controller's PARAM reads back damaged: the backup file stands in for it only when
  // the command line allows it, and goes once the send has succeeded.
  unit.command("fault damaged-area:PARAM");
  unit.clearReceivedFrames();
  const CliRun refused =
      Cli({"send", File("flagged.prd"), "--port", unit.ptyPath(), "--backup-dir", File("backup")});
  EXPECT_EQ(refused.code, 5) << refused.err;
  EXPECT_NE(refused.err.find("--use-backup"), std::string::npos) << refused.err;
  EXPECT_TRUE(FramesOf(unit, 4).empty()) << "nothing may be written";
  const CliRun withBackup = Cli({"send", File("flagged.prd"), "--port", unit.ptyPath(),
                                 "--backup-dir", File("backup"), "--use-backup"});
  EXPECT_EQ(withBackup.code, 0) << withBackup.err;
  EXPECT_TRUE(fs::is_empty(dir / "backup"));
  unit.command("fault none");
  const Bytes restored = ReadUnit(unit, "restored.prd");
  EXPECT_EQ(restored[kDriverOnAt], controllersValue);
  EXPECT_EQ(restored[kDriverOffAt], 77);
}

TEST_F(CliTest, EachFailureHasItsExitCodeAndLeavesNoOutputFile) {
  Bytes damaged;
  {
    SimProcess unit;
    damaged = ReadUnit(unit, "good.prd");
  }
  damaged[kDriverOnAt] ^= 1;
  WriteBytes(File("damaged.prd"), damaged);
  ShortenWaits();

  const struct {
    const char* what;
    std::vector<std::string> simArgs;
    std::vector<std::string> command;  // "PORT" stands for the simulator's port
    int code;
    const char* message;
  } cases[] = {
      {"wrong controller",
       {"--par-version", "d"},
       {"read", "--port", "PORT", "-o", "OUT"},
       4,
       "Wrong Hardware/Firmware Revision (SW 0004 par. d rev. 12: parameter letter found 'd', "
       "expected 'c')"},
      {"silent controller",
       {"--fault", "silence"},
       {"read", "--port", "PORT", "-o", "OUT"},
       3,
       "no controller answers"},
      {"a read that breaks off",
       {"--fault", "wrong-read-length"},
       {"read", "--port", "PORT", "-o", "OUT"},
       5,
       "Receive PARAM Data"},
      {"bad file",
       {},
       {"send", "DAMAGED", "--port", "PORT"},
       6,
       "File not valid! Checksum error - PARAM"},
      {"no such link", {}, {"info", "--port", "/dev/no-such-tty"}, 3, "cannot open"},
      {"no output named", {}, {"read", "--port", "PORT"}, 2, "-o FILE"},
      {"unknown option", {}, {"info", "--port", "PORT", "--fast"}, 2, "unknown option --fast"},
  };
  for (const auto& c : cases) {
    SimProcess sim(c.simArgs);
    std::vector<std::string> args = c.command;
    for (std::string& a : args) {
      if (a == "PORT") a = sim.ptyPath();
      if (a == "OUT") a = File("out.prd");
      if (a == "DAMAGED") a = File("damaged.prd");
    }
    const CliRun run = Cli(args);
    EXPECT_EQ(run.code, c.code) << c.what << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
    EXPECT_FALSE(fs::exists(File("out.prd"))) << c.what;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 5) << c.what << ": a stray file";
  }
}

TEST_F(CliTest, ReadRefusesToReplaceAFileUnlessForced) {
  SimProcess unit;
  WriteBytes(File("unit.prd"), Bytes{1, 2, 3});
  const CliRun refused = Cli({"read", "--port", unit.ptyPath(), "-o", File("unit.prd")});
  EXPECT_EQ(refused.code, 6);
  EXPECT_EQ(FileBytes(File("unit.prd")), (Bytes{1, 2, 3}));
  const CliRun forced = Cli({"read", "--port", unit.ptyPath(), "-o", File("unit.prd"), "--force"});
  EXPECT_EQ(forced.code, 0) << forced.err;
  EXPECT_EQ(FileBytes(File("unit.prd")).size(), 1194u);
}

TEST_F(CliTest, DiffListsExactlyTheChangedFields) {
  SimProcess unit;
  const Bytes read = ReadUnit(unit, "a.prd");
  Bytes changed = read;
  changed[kDriverOffAt] = 77;  // NUMvDriverOff: 7.7 V
  SealPart(changed, kParamAt, kParamSize);
  WriteBytes(File("b.prd"), changed);

  const CliRun same = Cli({"diff", File("a.prd"), File("a.prd")});
  EXPECT_EQ(same.code, 0) << same.err;
  EXPECT_EQ(same.out, "");

  const std::string before =
      std::to_string(read[kDriverOffAt] / 10) + "." + std::to_string(read[kDriverOffAt] % 10);
  // The record's checksum word is a field of the panel too, and it follows the change.
  const std::string sumA = std::to_string(read[986] | read[987] << 8);
  const std::string sumB = std::to_string(changed[986] | changed[987] << 8);
  const CliRun differs = Cli({"diff", File("a.prd"), File("b.prd")});
  EXPECT_EQ(differs.code, 1) << differs.err;
  EXPECT_EQ(differs.out, "PARAM\tvDriverOff\t-\t" + before + "\t7.7\n" + "PARAM\tparChecksum\t-\t" +
                             sumA + "\t" + sumB + "\n");

  const CliRun json = Cli({"diff", "--port", unit.ptyPath(), File("b.prd"), "--json"});
  EXPECT_EQ(json.code, 1) << json.err;
  EXPECT_EQ(json.out,
            "[{\"area\":\"PARAM\",\"field\":\"vDriverOff\",\"caption\":\"vDriverOff\","
            "\"element\":null,\"unit\":\"\",\"a\":\"" +
                before +
                "\",\"b\":\"7.7\"},"
                "{\"area\":\"PARAM\",\"field\":\"parChecksum\",\"caption\":\"parChecksum\","
                "\"element\":null,\"unit\":\"\",\"a\":\"" +
                sumA + "\",\"b\":\"" + sumB + "\"}]\n");
}

TEST_F(CliTest, InfoShowsTheIdentificationAndASecondProcessOnThePortIsRefused) {
  SimProcess unit({"--serial", "0:4321", "--data-name", "SHOP-7"});
  const CliRun info = Cli({"info", "--port", unit.ptyPath()});
  ASSERT_EQ(info.code, 0) << info.err;
  EXPECT_NE(info.out.find("firmware code: 0004\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("parameter letter: c\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("version: ORVANE 0004 c rev 12\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("serial number: 000004321\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("data-set name: SHOP-7\n"), std::string::npos) << info.out;

  unit.clearReceivedFrames();
  // Runs until interrupted, as an operator's monitor does, so the port stays held for as long
  // as the second program needs to be refused, however slow the machine.
  const pid_t live = Start({"live", "--port", unit.ptyPath()}, "live", ORVANE_CLI_PATH);
  // The port is held once the simulator hears the live command's first frame.
  ASSERT_TRUE(WaitUntil([&] { return !unit.receivedFrames().empty(); }))
      << "the live command never reached the simulator";
  const CliRun second = Cli({"info", "--port", unit.ptyPath()});
  EXPECT_EQ(second.code, 3);
  EXPECT_NE(second.err.find("in use"), std::string::npos) << second.err;
  kill(live, SIGINT);
  const CliRun first = Finish(live, "live");
  EXPECT_EQ(first.code, 0) << first.err;
}

// Through a serial device server the same files come and go as on the port itself.
TEST_F(CliTest, ANetworkLinkReadsAndSendsAsThePortItselfDoes) {
  SimProcess unit;
  Bytes overNetwork;
  {
    Ser2netProcess server(unit.ptyPath(), Ser2netAccepter::Rfc2217);
    const CliRun read = Cli({"read", "--port", server.linkName(), "-o", File("a.prd")});
    ASSERT_EQ(read.code, 0) << read.err;
    overNetwork = FileBytes(File("a.prd"));
  }
  ASSERT_EQ(overNetwork.size(), 1194u);
  EXPECT_EQ(ReadUnit(unit, "b.prd"), overNetwork);

  Bytes changed = overNetwork;
  changed[kDriverOnAt] = 77;
  SealPart(changed, kParamAt, kParamSize);
  WriteBytes(File("c.prd"), changed);
  {
    Ser2netProcess raw(unit.ptyPath(), Ser2netAccepter::RawTcp);
    const CliRun sent = Cli({"send", File("c.prd"), "--port", raw.linkName()});
    ASSERT_EQ(sent.code, 0) << sent.err;
  }
  EXPECT_EQ(ReadUnit(unit, "d.prd"), changed);

  Ser2netProcess telnet(unit.ptyPath(), Ser2netAccepter::Telnet);
  const std::string link = "rfc2217://127.0.0.1:" + std::to_string(telnet.port());
  const CliRun refused = Cli({"info", "--port", link});
  EXPECT_EQ(refused.code, 3);
  EXPECT_EQ(refused.err, "orvane-cli: The server at " + link +
                             " refused the line settings (19200 baud, 8N1).\n");
}

TEST_F(CliTest, LiveRecordsTheMonitorsSpreadsheetLines) {
  SimProcess unit;
  const CliRun live =
      Cli({"live", "--port", unit.ptyPath(), "--seconds", "1.5", "--csv", File("live.csv")});
  ASSERT_EQ(live.code, 0) << live.err;
  std::ifstream in(File("live.csv"));
  std::string header;
  std::getline(in, header);
  EXPECT_EQ(header + "\n", LiveCsvHeader());
  int lines = 0;
  for (std::string line; std::getline(in, line); ++lines)
    EXPECT_EQ(std::count(line.begin(), line.end(), ','),
              std::count(header.begin(), header.end(), ','));
  // Every other 0.2 s tick is a live request.
  EXPECT_GE(lines, 2);
}

// The file grows while the command runs, and a lost link keeps what was recorded before it.
TEST_F(CliTest, LiveLinesAreOnTheDiskAsTheyComeAndALostLinkKeepsThem) {
  SimProcess unit;
  ShortenWaits();  // the lost link is found by failed ticks, each a time-out
  const pid_t live =
      Start({"live", "--port", unit.ptyPath(), "--csv", File("live.csv")}, "live", ORVANE_CLI_PATH);
  const auto LinesOnDisk = [&] {
    const Bytes bytes = FileBytes(File("live.csv"));
    return std::count(bytes.begin(), bytes.end(), '\n');
  };
  WaitUntil([&] { return LinesOnDisk() >= 3; });
  ASSERT_GE(LinesOnDisk(), 3) << "header and two records while the command still runs";
  unit.kill();
  const CliRun run = Finish(live, "live");
  EXPECT_EQ(run.code, 5) << run.err;
  std::ifstream in(File("live.csv"));
  std::string header, line;
  std::getline(in, header);
  EXPECT_EQ(header + "\n", LiveCsvHeader());
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(std::count(line.begin(), line.end(), ','),
            std::count(header.begin(), header.end(), ','));
  // An existing recording is never replaced without --force.
  SimProcess other;
  const CliRun again =
      Cli({"live", "--port", other.ptyPath(), "--seconds", "0.5", "--csv", File("live.csv")});
  EXPECT_EQ(again.code, 6) << again.err;
  EXPECT_GE(LinesOnDisk(), 3);
}

// COMn is found through ports/ beside a portable copy of the program (one with its screen.uir),
// as in the panel tool.
TEST_F(CliTest, PortsListsTheComNamesBesideTheProgram) {
  SimProcess unit;
  const fs::path copy = dir / "bin" / "orvane-cli";
  fs::create_directories(dir / "bin" / "ports");
  std::ofstream(dir / "bin" / "screen.uir").flush();
  fs::copy_file(ORVANE_CLI_PATH, copy);
  fs::create_symlink(unit.ptyPath(), dir / "bin" / "ports" / "com7");
  const CliRun ports = Cli({"ports"}, copy.c_str());
  EXPECT_EQ(ports.code, 0) << ports.err;
  EXPECT_NE(("\n" + ports.out).find("\nCOM7\n"), std::string::npos) << ports.out;
  EXPECT_EQ(Cli({"info", "--port", "COM7"}, copy.c_str()).code, 0);
}

TEST_F(CliTest, EveryCommandHasItsHelp) {
  for (const char* command : {"ports", "info", "read", "send", "diff", "live"}) {
    const CliRun help = Cli({command, "--help"});
    EXPECT_EQ(help.code, 0) << command;
    EXPECT_EQ(help.out.rfind(std::string("Usage: orvane-cli ") + command, 0), 0u) << help.out;
  }
  const CliRun unknown = Cli({"flash"});
  EXPECT_EQ(unknown.code, 2);
}

}  // namespace

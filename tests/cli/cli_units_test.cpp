// orvane-cli for scripts: its command line read by CLI11, its JSON, several units at once (one
// thread per link, each with its own controller state), and a reader that goes away.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "core/live_csv.h"
#include "orvane_version.h"

using namespace cli_fixture;
using Json = nlohmann::json;

namespace {

// Splits with getline, so a trailing newline adds no empty last element and an empty text gives no
// lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// How many lines of `text` start with `prefix`.
int LinesStartingWith(const std::string& text, const std::string& prefix) {
  int count = 0;
  // rfind(prefix, 0) == 0 holds only when the line begins with prefix; the bool adds as 0 or 1.
  for (const std::string& line : Lines(text)) count += line.rfind(prefix, 0) == 0;
  return count;
}

// Three units with serials of their own: a file written from one unit's state with another's
// serial or name would show a thread that read a record not its own.
struct ThreeUnits {
  SimProcess a{{"--serial", "0:1111", "--data-name", "UNIT-A"}};
  SimProcess b{{"--serial", "0:2222", "--data-name", "UNIT-B"}};
  SimProcess c{{"--serial", "0:3333", "--data-name", "UNIT-C"}};
};

TEST_F(CliTest, ReadOfSeveralUnitsWritesOneFilePerSerialEachAsASingleReadWritesIt) {
  ThreeUnits units;
  // Ports come both as --port VALUE and as --port=VALUE, so both spellings must gather into one
  // list; with several ports -o names a folder that gets one SN<serial>.prd per unit.
  const CliRun run = Cli({"read", "--port", units.a.ptyPath(), "--port=" + units.b.ptyPath(),
                          "--port", units.c.ptyPath(), "-o", File("sets")});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::pair<SimProcess*, const char*> expected[] = {
      {&units.a, "000001111"}, {&units.b, "000002222"}, {&units.c, "000003333"}};
  for (const auto& [sim, serial] : expected) {
    // Reading each unit alone afterwards gives the reference bytes that the folder's file for its
    // serial must match.
    const Bytes alone = ReadUnit(*sim, std::string("alone-") + serial + ".prd");
    ASSERT_EQ(alone.size(), 1194u);
    EXPECT_EQ(FileBytes(dir / "sets" / ("SN" + std::string(serial) + ".prd")), alone) << serial;
    // One line on standard error per unit read, and its row in the summary table.
    EXPECT_NE(run.err.find(std::string("read unit ") + serial + " on " + sim->ptyPath() +
                           ": PARAM, CALIB, INFO, 1092 bytes, "),
              std::string::npos)
        << run.err;
    // The row holds port, serial and status 0; the seconds column varies from run to run and is
    // left out of the match.
    EXPECT_NE(run.out.find(sim->ptyPath() + "\t" + serial + "\t0\t"), std::string::npos) << run.out;
  }
  EXPECT_EQ(Lines(run.out).front(), "port\tserial\tstatus\tseconds");
  // One header line plus one row per unit: four lines for three units.
  EXPECT_EQ(Lines(run.out).size(), 4u) << run.out;
}

TEST_F(CliTest, SeveralUnitsEndWithTheWorstUnitsExitCodeAndTheOthersDone) {
  ThreeUnits units;
  SimProcess wrong({"--par-version", "d"});
  // Two good units, a path that cannot be opened (exit 3 when it is the only port) and a
  // controller with the wrong parameter letter (exit 4): the run ends with 4 while the good units
  // still report.
  const CliRun run = Cli({"info", "--port", units.a.ptyPath(), "--port", "/dev/no-such-tty",
                          "--port", wrong.ptyPath(), "--port", units.b.ptyPath(), "--json"});
  EXPECT_EQ(run.code, 4) << run.err;
  const Json all = Json::parse(run.out);
  ASSERT_TRUE(all.is_array());
  ASSERT_EQ(all.size(), 4u);
  // Entries follow the order of the --port options, not the order the threads finish; the data-set
  // name is checked only where a unit answered.
  const std::pair<int, const char*> expected[] = {
      {0, "UNIT-A"}, {3, nullptr}, {4, nullptr}, {0, "UNIT-B"}};
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i]["status"], expected[i].first) << all[i];
    if (expected[i].second != nullptr) {
      EXPECT_EQ(all[i]["dataSetName"], expected[i].second);
    }
  }
  EXPECT_EQ(all[0]["port"], units.a.ptyPath());
  // The port that never opened has no serial, which comes out as JSON null.
  EXPECT_EQ(all[1]["serial"], nullptr);
}

TEST_F(CliTest, SendToSeveralUnitsLeavesEachWithTheSetAndItsOwnBypassedValue) {
  ThreeUnits units;
  Bytes set = ReadUnit(units.a, "a.prd");
  // Both driver fields change, but only the driver-on row is flagged, so each unit keeps its own
  // driver-on value and takes 66 for driver-off; PARAM is resealed before the mask flag is set,
  // because the mask has its own checksum word, sealed after it.
  set[kDriverOffAt] = 66;
  set[kDriverOnAt] = static_cast<std::uint8_t>(set[kDriverOnAt] + 9);
  SealPart(set, kParamAt, kParamSize);
  set[kMaskAt + kDriverOnRow] = 1;
  SealPart(set, kMaskAt, kMaskSize);
  WriteBytes(File("set.prd"), set);
  // B's own driver-on value, read from B rather than taken from A's set, is what the flagged field
  // must still hold afterwards.
  const Bytes before = ReadUnit(units.b, "b-before.prd");

  const CliRun run =
      Cli({"send", File("set.prd"), "--port", units.a.ptyPath(), "--port", units.b.ptyPath(),
           "--port", units.c.ptyPath(), "--backup-dir", File("backup"), "--json"});
  ASSERT_EQ(run.code, 0) << run.err;
  const Json all = Json::parse(run.out);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1]["serial"], "000002222");
  EXPECT_EQ(all[1]["file"], File("set.prd"));
  // The line for a send reports PARAM alone and 1008 bytes, not the three areas a read reports.
  EXPECT_NE(run.err.find("sent unit 000003333 on " + units.c.ptyPath() + ": PARAM, 1008 bytes, "),
            std::string::npos)
      << run.err;
  const Bytes after = ReadUnit(units.b, "b-after.prd");
  EXPECT_EQ(after[kDriverOffAt], 66);
  EXPECT_EQ(after[kDriverOnAt], before[kDriverOnAt]) << "the bypassed field keeps B's own value";
  // An empty backup folder shows that each unit's backup file went away once its send succeeded.
  EXPECT_TRUE(fs::is_empty(dir / "backup"));
}

// Each command's --json shape, as the README documents it.
TEST_F(CliTest, EveryCommandSpeaksJson) {
  SimProcess unit({"--serial", "0:4321", "--data-name", "SHOP-7"});
  const CliRun info = Cli({"info", "--port", unit.ptyPath(), "--json"});
  ASSERT_EQ(info.code, 0) << info.err;
  Json infoJson = Json::parse(info.out);
  // seconds depends on timing, so it is only checked for being positive and then erased before the
  // rest is compared as one string.
  EXPECT_GT(infoJson["seconds"].get<double>(), 0.0);
  infoJson.erase("seconds");
  // dump() of nlohmann's default object type writes keys sorted, so this string is in alphabetical
  // order, not the program's own output order.
  EXPECT_EQ(infoJson.dump(),
            R"({"dataSetName":"SHOP-7","firmwareCode":"0004","parameterLetter":"c","port":")" +
                unit.ptyPath() +
                R"(","productCode":4210,"revision":"12","serial":"000004321","status":0,)"
                R"("version":"ORVANE 0004 c rev 12"})");

  const CliRun read = Cli({"read", "--port", unit.ptyPath(), "-o", File("u.prd"), "--json"});
  ASSERT_EQ(read.code, 0) << read.err;
  const Json readJson = Json::parse(read.out);
  EXPECT_EQ(readJson["file"], File("u.prd"));
  EXPECT_EQ(readJson["serial"], "000004321");
  EXPECT_GT(readJson["seconds"].get<double>(), 0.0);

  const CliRun ports = Cli({"ports", "--json"});
  EXPECT_EQ(ports.code, 0) << ports.err;
  EXPECT_TRUE(Json::parse(ports.out).is_array()) << ports.out;

  // Live runs until two lines of live.out start with "{", meaning two records have come out.
  const CliRun live = LiveUntil({"--port", unit.ptyPath(), "--json"}, [&] {
    return LinesStartingWith(FileText(dir / "live.out"), "{") >= 2;
  });
  ASSERT_EQ(live.code, 0) << live.err;
  const std::vector<std::string> lines = Lines(live.out);
  ASSERT_GE(lines.size(), 3u) << live.out;
  // Every line but the last is a record with a fixed count of measures and lamps; the last is the
  // end object, whose records count equals the number of those lines.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const Json record = Json::parse(lines[i]);
    EXPECT_EQ(record["measures"].size(), static_cast<std::size_t>(LIVE_MEASURES));
    EXPECT_EQ(record["lamps"].size(), static_cast<std::size_t>(LIVE_LAMPS));
    EXPECT_TRUE(record["errors"].is_array());
  }
  const Json end = Json::parse(lines.back());
  EXPECT_EQ(end["status"], 0);
  EXPECT_EQ(end["records"], lines.size() - 1);
}

TEST_F(CliTest, OptionsAreReadAsCli11ReadsThem) {
  SimProcess unit;
  const Bytes file = ReadUnit(unit, "unit.prd");
  // "-o -" puts the file on standard output, and those bytes must equal the ordinary read's file.
  const CliRun toStdout = Cli({"read", "--port=" + unit.ptyPath(), "-o", "-"});
  ASSERT_EQ(toStdout.code, 0) << toStdout.err;
  EXPECT_EQ(Bytes(toStdout.out.begin(), toStdout.out.end()), file);

  const CliRun version = Cli({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, std::string("orvane-cli ") + ORVANE_VERSION + "\n");

  // P and Q are no real ports, so code 2, the message on standard error and an empty standard
  // output can only come from the command-line checks.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } usage[] = {
      {{"read", "--port", "P", "-o", "x.prd", "--csv", "y.csv"}, "unknown option --csv"},
      {{"ports", "--port", "P"}, "unknown option --port"},
      {{"info", "--port", "P", "extra"}, "unexpected operand extra"},
      {{"live", "--port", "P", "--seconds=0"}, "greater than 0"},
      {{"read", "--port"}, "--port"},
      {{"diff", "a.prd"}, "diff needs two sets"},
      {{"read", "--port", "P", "--port", "Q", "-o", "-"}, "-o FOLDER"},
      {{"read", "--port", "P", "-o", "-", "--json"}, "cannot share standard output"},
      {{"info", "--port", "P", "--all-ports"}, "excludes"},
  };
  for (const auto& c : usage) {
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.code, 2) << c.message << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // -h must behave as --help does, and each command's help must mention --json.
  for (const char* command : {"ports", "info", "read", "send", "diff", "live"}) {
    const CliRun help = Cli({command, "-h"});
    EXPECT_EQ(help.code, 0) << command;
    EXPECT_EQ(help.out.rfind(std::string("Usage: orvane-cli ") + command, 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--json"), std::string::npos) << help.out;
  }
}

// The reader of standard output goes away after the first line: live ends by itself, done, and
// the port is free for the next program at once.
TEST_F(CliTest, AClosedPipeEndsLiveCleanlyAndFreesThePort) {
  SimProcess unit;
  // bash runs the pipe; head exits after the first line, and PIPESTATUS[0] passes on orvane-cli's
  // exit code rather than head's, so the closed pipe must still end in 0.
  const std::string line = std::string(ORVANE_CLI_PATH) + " live --port " + unit.ptyPath() +
                           " | head -1; exit ${PIPESTATUS[0]}";
  const CliRun piped = Cli({"-c", line}, "/bin/bash");
  EXPECT_EQ(piped.code, 0) << piped.err;
  EXPECT_EQ(piped.out, LiveCsvHeader());
  const CliRun next = Cli({"info", "--port", unit.ptyPath()});
  EXPECT_EQ(next.code, 0) << next.err;
}

TEST_F(CliTest, LiveOfSeveralUnitsTellsTheirLinesApartByPort) {
  ThreeUnits units;
  // With several ports, --csv names a folder with one SN<serial>.csv per unit; two lines means the
  // header and at least one record.
  const auto recorded = [&](const char* serial) {
    return Lines(FileText(dir / "rec" / ("SN" + std::string(serial) + ".csv"))).size() >= 2;
  };
  const CliRun run =
      LiveUntil({"--port", units.a.ptyPath(), "--port", units.b.ptyPath(), "--csv", File("rec")},
                [&] { return recorded("000001111") && recorded("000002222"); });
  ASSERT_EQ(run.code, 0) << run.err;
  for (const char* serial : {"000001111", "000002222"}) {
    std::ifstream in(dir / "rec" / ("SN" + std::string(serial) + ".csv"));
    std::string header, record;
    ASSERT_TRUE(std::getline(in, header)) << serial;
    EXPECT_EQ(header + "\n", LiveCsvHeader());
    EXPECT_TRUE(std::getline(in, record)) << serial;
  }
  // Without --csv the records go to standard output, each line starting with its port and a tab,
  // so the two units' lines can be told apart.
  const CliRun out = LiveUntil({"--port", units.a.ptyPath(), "--port", units.c.ptyPath()}, [&] {
    const std::string text = FileText(dir / "live.out");
    return LinesStartingWith(text, units.a.ptyPath() + "\t") >= 2 &&
           LinesStartingWith(text, units.c.ptyPath() + "\t") >= 2;
  });
  ASSERT_EQ(out.code, 0) << out.err;
  EXPECT_GE(LinesStartingWith(out.out, units.a.ptyPath() + "\t"), 2) << out.out;
  EXPECT_GE(LinesStartingWith(out.out, units.c.ptyPath() + "\t"), 2) << out.out;
}

}  // namespace

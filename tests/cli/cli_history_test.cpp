// The service history as orvane-cli writes and shows it: a portable copy of the program in a
// scratch folder (its history beside it), orvane-sim on a pseudo-terminal.
#include <sqlite3.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "cli_fixture.h"

using namespace cli_fixture;
using nlohmann::json;

namespace {

constexpr std::size_t kCalibAt = 988, kInfoAt = 1048;

std::string Hex(const Bytes& file, std::size_t at, std::size_t size) {
  static const char* digits = "0123456789abcdef";
  std::string text;
  for (std::size_t i = at; i < at + size; ++i) {
    text += digits[file[i] >> 4];
    text += digits[file[i] & 15];
  }
  return text;
}

class CliHistoryTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    // A portable copy: the program beside a screen.uir, in a folder it may write.
    fs::create_directories(dir / "prog" / "dati");
    program = (dir / "prog" / "orvane-cli").string();
    fs::copy_file(ORVANE_CLI_PATH, program);
    std::ofstream(dir / "prog" / "screen.uir") << "";
  }

  fs::path HistoryFile() const { return dir / "prog" / "history.sqlite"; }
  pid_t Start(const std::vector<std::string>& args, const std::string& tag) {
    return CliTest::Start(args, tag, program.c_str());
  }
  CliRun Cli(const std::vector<std::string>& args) { return CliTest::Cli(args, program.c_str()); }

  json Json(const std::vector<std::string>& args) {
    const CliRun run = Cli(args);
    EXPECT_EQ(run.code, 0) << run.err;
    return json::parse(run.out, nullptr, false);
  }
  json Timeline(int serial) {
    return Json({"history", "--serial", std::to_string(serial), "--json"});
  }
  json Show(const json& line) { return Json({"history", "show", line["id"], "--json"}); }

  Bytes Read(SimProcess& sim, const std::string& name) {
    const CliRun run = Cli({"read", "--port", sim.ptyPath(), "-o", File(name)});
    EXPECT_EQ(run.code, 0) << run.err;
    return FileBytes(File(name));
  }

  std::string program;
};

TEST_F(CliHistoryTest, AReadAndABypassSendAreTwoEntriesWithTheAreasAsTheyTravelled) {
  SimProcess unit;
  const Bytes read = Read(unit, "a.prd");
  Bytes flagged = read;
  flagged[kDriverOnAt] = static_cast<std::uint8_t>(read[kDriverOnAt] + 7);
  SealPart(flagged, kParamAt, 972);
  flagged[kMaskAt + kDriverOnRow] = 1;
  SealPart(flagged, kMaskAt, 130);
  WriteBytes(File("flagged.prd"), flagged);
  const CliRun sent = Cli({"send", File("flagged.prd"), "--port", unit.ptyPath()});
  ASSERT_EQ(sent.code, 0) << sent.err;

  const json lines = Timeline(1234);
  ASSERT_EQ(lines.size(), 2u) << lines.dump();
  EXPECT_EQ(lines[0]["action"], "orvane-cli read");
  EXPECT_EQ(lines[1]["action"], "orvane-cli send");
  const json first = Show(lines[0]), second = Show(lines[1]);
  EXPECT_EQ(first["outcome"], "done");
  EXPECT_EQ(first["serial"], 1234);
  EXPECT_EQ(first["firmwareCode"], 4);
  EXPECT_EQ(first["param"], Hex(read, kParamAt, 972));
  EXPECT_EQ(first["calib"], Hex(read, kCalibAt, 60));
  EXPECT_EQ(first["info"], Hex(read, kInfoAt, 16));
  EXPECT_EQ(first["mask"], Hex(read, kMaskAt, 130));
  EXPECT_EQ(first["prdFile"], File("a.prd"));

  // The send's "before" is the backup copy the bypass flags had read; what was sent is the
  // file's PARAM with the flagged field back at the controller's value, which a read now finds.
  EXPECT_EQ(second["outcome"], "done");
  EXPECT_EQ(second["before"]["source"], "backup copy");
  EXPECT_EQ(second["before"]["param"], Hex(read, kParamAt, 972));
  EXPECT_EQ(second["mask"], Hex(flagged, kMaskAt, 130));
  const Bytes back = Read(unit, "back.prd");
  EXPECT_EQ(second["param"], Hex(back, kParamAt, 972));
  EXPECT_EQ(back[kDriverOnAt], read[kDriverOnAt]);

  // The read's set exported is the file that read wrote, byte for byte.
  const CliRun exported = Cli({"history", "export", first["id"], "-o", File("export.prd")});
  ASSERT_EQ(exported.code, 0) << exported.err;
  EXPECT_EQ(FileBytes(File("export.prd")), read);
  const json units = Json({"history", "--json"});
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(units[0]["serial"], 1234);
  EXPECT_EQ(units[0]["entries"], 3);
}

TEST_F(CliHistoryTest, AFailedSendIsRecordedWithItsMessageAndTheLastReadAsBefore) {
  SimProcess unit;
  const Bytes read = Read(unit, "a.prd");
  unit.command("fault silence-after-block:3");
  ShortenWaits();  // the failure is found by the reply wait's time-out
  const CliRun failed = Cli({"send", File("a.prd"), "--port", unit.ptyPath()});
  EXPECT_EQ(failed.code, 5) << failed.err;

  const json lines = Timeline(1234);
  ASSERT_EQ(lines.size(), 2u);
  const json send = Show(lines[1]);
  EXPECT_EQ(send["outcome"], "Parameters error occurred!");
  EXPECT_EQ(send["cause"], "the write of PARAM failed");
  EXPECT_EQ(send["before"]["source"], "last read");
  EXPECT_EQ(send["before"]["entry"], lines[0]["id"]);
  EXPECT_EQ(send["before"]["param"], Hex(read, kParamAt, 972));
}

// A history that cannot be written is told once on standard error, the command still does its
// work, and the entry reaches the history once it can be written again.
TEST_F(CliHistoryTest, AnUnwritableHistoryIsToldOnceAndItsEntriesComeLater) {
  SimProcess unit;
  Read(unit, "first.prd");  // the history exists now, with one entry

  const struct {
    const char* what;
    bool damaged;  // else locked by another program for longer than the write waits
  } cases[] = {{"locked", false}, {"damaged", true}};
  int expected = 1;
  for (const auto& c : cases) {
    sqlite3* holder = nullptr;
    fs::path kept = HistoryFile().string() + ".kept";
    if (c.damaged) {
      fs::rename(HistoryFile(), kept);
      std::ofstream(HistoryFile()) << "this is no database, only text that looks like one";
    } else {
      ASSERT_EQ(sqlite3_open(HistoryFile().c_str(), &holder), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    const CliRun run =
        Cli({"read", "--port", unit.ptyPath(), "-o", File(std::string(c.what) + ".prd")});
    EXPECT_EQ(run.code, 0) << c.what << ": " << run.err;
    EXPECT_TRUE(fs::exists(File(std::string(c.what) + ".prd"))) << c.what;
    const std::string told = "orvane-cli: History: ";
    const auto at = run.err.find(told);
    EXPECT_NE(at, std::string::npos) << c.what << ": " << run.err;
    EXPECT_EQ(run.err.find("History:", at + told.size()), std::string::npos) << c.what << ": twice";
    if (c.damaged) {
      fs::remove(HistoryFile());
      fs::rename(kept, HistoryFile());
    } else {
      sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(holder);
    }
    ++expected;
    EXPECT_EQ(Timeline(1234).size(), static_cast<std::size_t>(expected)) << c.what;
  }
}

TEST_F(CliHistoryTest, ProgramsWritingAtOnceLoseNothing) {
  constexpr int kUnits = 4, kRounds = 2;
  std::vector<std::unique_ptr<SimProcess>> units;
  for (int u = 0; u < kUnits; ++u)
    units.push_back(std::make_unique<SimProcess>(
        std::vector<std::string>{"--serial", "0:" + std::to_string(100 + u)}));
  for (int round = 0; round < kRounds; ++round) {
    std::vector<pid_t> running;
    for (int u = 0; u < kUnits; ++u) {
      const std::string tag = "u" + std::to_string(u);
      running.push_back(Start({"read", "--port", units[u]->ptyPath(), "-o",
                               File(tag + "r" + std::to_string(round) + ".prd")},
                              tag));
    }
    for (int u = 0; u < kUnits; ++u) {
      const CliRun run = Finish(running[u], "u" + std::to_string(u));
      EXPECT_EQ(run.code, 0) << run.err;
      EXPECT_EQ(run.err.find("History"), std::string::npos) << run.err;
    }
  }
  const json units_ = Json({"history", "--json"});
  ASSERT_EQ(units_.size(), static_cast<std::size_t>(kUnits)) << units_.dump();
  for (int u = 0; u < kUnits; ++u) {
    EXPECT_EQ(units_[u]["serial"], 100 + u);
    EXPECT_EQ(units_[u]["entries"], kRounds);
  }
}

// One thread per unit: each unit's entries arrive whole, with its own serial, the data-set name
// that travelled with its PARAM, its own areas, and as a send's "before" its own last read.
TEST_F(CliHistoryTest, UnitsWorkedAtOnceEachGetTheirOwnEntries) {
  SimProcess a({"--serial", "0:1111", "--data-name", "UNIT-A"});
  SimProcess b({"--serial", "0:2222", "--data-name", "UNIT-B"});
  const CliRun read =
      Cli({"read", "--port", a.ptyPath(), "--port", b.ptyPath(), "-o", File("sets")});
  ASSERT_EQ(read.code, 0) << read.err;
  fs::copy_file(dir / "sets" / "SN000001111.prd", File("shared set.prd"));
  const CliRun sent =
      Cli({"send", File("shared set.prd"), "--port", a.ptyPath(), "--port", b.ptyPath()});
  ASSERT_EQ(sent.code, 0) << sent.err;
  EXPECT_EQ(read.err.find("History"), std::string::npos) << read.err;
  EXPECT_EQ(sent.err.find("History"), std::string::npos) << sent.err;

  const std::pair<int, const char*> units[] = {{1111, "UNIT-A"}, {2222, "UNIT-B"}};
  for (const auto& [serial, name] : units) {
    SCOPED_TRACE(name);
    const Bytes file = FileBytes(dir / "sets" / ("SN00000" + std::to_string(serial) + ".prd"));
    const json lines = Timeline(serial);
    ASSERT_EQ(lines.size(), 2u) << lines.dump();
    const json first = Show(lines[0]), second = Show(lines[1]);
    EXPECT_EQ(first["action"], "orvane-cli read");
    EXPECT_EQ(first["serial"], serial);
    EXPECT_EQ(first["dataSetName"], name);
    EXPECT_EQ(first["param"], Hex(file, kParamAt, 972));
    EXPECT_EQ(second["action"], "orvane-cli send");
    EXPECT_EQ(second["outcome"], "done");
    EXPECT_EQ(second["dataSetName"], "shared set");
    EXPECT_EQ(second["before"]["source"], "last read");
    EXPECT_EQ(second["before"]["entry"], lines[0]["id"]);
    EXPECT_EQ(second["before"]["param"], Hex(file, kParamAt, 972));
  }
}

// The server's password never comes from our files; a server nobody answers for is a non-zero
// exit, and the entries stay to be pushed later.
TEST_F(CliHistoryTest, SyncRefusesAStoredPasswordAndFailsWhenTheServerIsUnreachable) {
  std::ofstream(dir / "prog" / "orvane-user.ini")
      << "autoReconnect=0\nhistoryServer=host=127.0.0.1 port=1 password=hunter2 "
         "connect_timeout=2\n";
  const CliRun run = Cli({"history", "sync"});
  EXPECT_EQ(run.code, 3) << run.err;
  EXPECT_NE(run.err.find("The password in historyServer was removed"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("history sync: "), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("hunter2"), std::string::npos) << run.err;
  const Bytes settings = FileBytes(dir / "prog" / "orvane-user.ini");
  const std::string text(settings.begin(), settings.end());
  EXPECT_EQ(text.find("password"), std::string::npos) << text;
  EXPECT_NE(text.find("historyServer="), std::string::npos) << text;
  EXPECT_NE(text.find("host='127.0.0.1' port='1'"), std::string::npos) << text;

  std::ofstream(dir / "prog" / "orvane-user.ini") << "autoReconnect=1\n";
  EXPECT_EQ(Cli({"history", "sync"}).code, 2);
}

}  // namespace

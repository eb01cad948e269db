// The history store and its sync with a real PostgreSQL 15 server, started for these tests by
// pg_server.sh (its folder in ORVANE_PG_DIR): push, pull into a second machine's file, a server
// stopped in the middle of a push, and a file of the first schema version.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "history/history_store.h"
#include "history/server_address.h"
#include "history/team_sync.h"
#include "history/team_sync_module.h"
#include "platform/ui.h"

namespace fs = std::filesystem;
using namespace history;

namespace {

std::string ServerPort() {
  std::ifstream in(std::string(ORVANE_PG_DIR) + "/port");
  std::string port;
  in >> port;
  return port;
}

std::string Conninfo(const std::string& database) {
  return "host=127.0.0.1 port=" + ServerPort() + " user=orvane dbname=" + database;
}

void PgServer(const char* command) {
  const std::string line = std::string(ORVANE_PG_SCRIPT) + " " + command + " " + ORVANE_PG_DIR;
  ASSERT_EQ(std::system(line.c_str()), 0) << line;
}

// The number of rows of a query's single number, as the server answers it.
long long ServerCount(const std::string& database, const char* sql) {
  PGconn* server = PQconnectdb(Conninfo(database).c_str());
  PGresult* result = PQexec(server, sql);
  const long long n =
      PQresultStatus(result) == PGRES_TUPLES_OK ? std::atoll(PQgetvalue(result, 0, 0)) : -1;
  PQclear(result);
  PQfinish(server);
  return n;
}

Entry MakeEntry(std::int32_t serial, int n) {
  Entry e;
  e.id = NewEntryId();
  e.timeMs = 1'700'000'000'000 + n;
  e.unit.serial = serial;
  e.unit.productCode = 4210;
  e.unit.firmwareCode = 4;
  e.action = ACTION_READ_PARAM;
  e.outcome = OUTCOME_DONE;
  e.param = Bytes(972, static_cast<std::uint8_t>(n));
  e.mask = Bytes(130, 0);
  e.beforeCalib = Bytes(60, static_cast<std::uint8_t>(n + 1));
  e.host = "bench-" + std::to_string(n % 3);
  return e;
}

class HistorySyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orvane-sync-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    // A database of this test's own on the shared server.
    database = std::string("t_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : database) c = static_cast<char>(std::tolower(c));
    PGconn* server = PQconnectdb(Conninfo("postgres").c_str());
    ASSERT_EQ(PQstatus(server), CONNECTION_OK) << PQerrorMessage(server);
    PQclear(PQexec(server, ("DROP DATABASE IF EXISTS " + database).c_str()));
    PGresult* made = PQexec(server, ("CREATE DATABASE " + database).c_str());
    EXPECT_EQ(PQresultStatus(made), PGRES_COMMAND_OK) << PQerrorMessage(server);
    PQclear(made);
    PQfinish(server);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::unique_ptr<Store> Machine(const std::string& name, int version = SCHEMA_VERSION) {
    std::string error;
    std::unique_ptr<Store> store =
        Store::Open((dir / (name + ".sqlite")).string(), &error, version);
    EXPECT_NE(store, nullptr) << error;
    return store;
  }
  long long OnServer(const char* sql) { return ServerCount(database, sql); }

  fs::path dir;
  std::string database;
};

TEST_F(HistorySyncTest, PushedOnceAndPulledByTheTeamsOtherMachine) {
  auto a = Machine("a"), b = Machine("b");
  for (int n = 0; n < 3; ++n) ASSERT_TRUE(a->Insert(MakeEntry(1234, n)));
  SyncResult sync = SyncWithServer(*a, Conninfo(database));
  ASSERT_TRUE(sync.done) << sync.error;
  EXPECT_EQ(sync.pushed, 3);
  EXPECT_EQ(a->UnpushedCount(), 0);

  ASSERT_TRUE(b->Insert(MakeEntry(1234, 10)));
  sync = SyncWithServer(*b, Conninfo(database));
  ASSERT_TRUE(sync.done) << sync.error;
  EXPECT_EQ(sync.pushed, 1);
  ASSERT_EQ(b->Timeline(1234).size(), 4u);
  const auto pulled = b->Find(a->Timeline(1234)[0].id);
  ASSERT_TRUE(pulled.has_value());
  EXPECT_EQ(pulled->param, Bytes(972, 0));
  EXPECT_EQ(pulled->host, "bench-0");
  EXPECT_EQ(pulled->beforeCalib, Bytes(60, 1));
  EXPECT_EQ(pulled->calib, Bytes{}) << "an area not involved stays absent";

  // A's next sync brings B's entry; syncing again doubles nothing.
  ASSERT_TRUE(SyncWithServer(*a, Conninfo(database)).done);
  ASSERT_TRUE(SyncWithServer(*b, Conninfo(database)).done);
  EXPECT_EQ(a->Timeline(1234).size(), 4u);
  EXPECT_EQ(b->Timeline(1234).size(), 4u);
  EXPECT_EQ(OnServer("SELECT COUNT(*) FROM history_entries"), 4);
}

int pushesBeforeStop = 0;
void StopServer(int pushedSoFar) {
  pushesBeforeStop = pushedSoFar;
  if (pushedSoFar == 50) PgServer("stop");
}

TEST_F(HistorySyncTest, AServerStoppedInTheMiddleOfAPushLosesAndDoublesNothing) {
  auto a = Machine("a");
  std::vector<Entry> entries;
  for (int n = 0; n < 120; ++n) entries.push_back(MakeEntry(77, n));
  ASSERT_TRUE(a->InsertAll(entries, false));

  const SyncResult broken = SyncWithServer(*a, Conninfo(database), 50, StopServer);
  PgServer("start");
  EXPECT_FALSE(broken.done);
  EXPECT_FALSE(broken.error.empty());
  EXPECT_EQ(broken.pushed, 50);
  EXPECT_EQ(a->UnpushedCount(), 70);
  EXPECT_EQ(OnServer("SELECT COUNT(*) FROM history_entries"), 50);

  // Marks lost after a commit: the batch goes again and the server passes over what it holds.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "a.sqlite").c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, "UPDATE entries SET pushed = 0", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);

  const SyncResult again = SyncWithServer(*a, Conninfo(database), 50);
  ASSERT_TRUE(again.done) << again.error;
  EXPECT_EQ(a->UnpushedCount(), 0);
  EXPECT_EQ(OnServer("SELECT COUNT(*) FROM history_entries"), 120);
  EXPECT_EQ(OnServer("SELECT COUNT(DISTINCT id) FROM history_entries"), 120);
}

TEST_F(HistorySyncTest, AFileOfTheFirstVersionIsMigratedAndItsEntriesPushed) {
  {
    auto old = Machine("old", 1);
    ASSERT_EQ(old->SchemaVersion(), 1);
    ASSERT_TRUE(old->Insert(MakeEntry(5, 1)));
    ASSERT_TRUE(old->Insert(MakeEntry(5, 2)));
  }
  auto upgraded = Machine("old");
  EXPECT_EQ(upgraded->SchemaVersion(), SCHEMA_VERSION);
  EXPECT_EQ(upgraded->UnpushedCount(), 2);
  const SyncResult sync = SyncWithServer(*upgraded, Conninfo(database));
  ASSERT_TRUE(sync.done) << sync.error;
  EXPECT_EQ(sync.pushed, 2);
  EXPECT_EQ(OnServer("SELECT version FROM history_schema_version"), 2);
  EXPECT_EQ(OnServer("SELECT COUNT(*) FROM history_entries WHERE serial = 5"), 2);
}

TEST_F(HistorySyncTest, AnUnreachableServerLeavesEveryEntryUnpushed) {
  auto a = Machine("a");
  ASSERT_TRUE(a->Insert(MakeEntry(9, 1)));
  // Port 1 on 127.0.0.1: nobody listens there.
  const SyncResult sync = SyncWithServer(*a, "host=127.0.0.1 port=1 connect_timeout=2");
  EXPECT_FALSE(sync.done);
  EXPECT_NE(sync.error.find("127.0.0.1"), std::string::npos) << sync.error;
  EXPECT_EQ(a->UnpushedCount(), 1);
}

// The panel tool's sync, in the module the tool loads (from beside the program, as here, in a
// portable copy).
TEST_F(HistorySyncTest, ABackgroundSyncPushesWhatTheLocalHistoryHolds) {
  std::string error;
  const auto entry = reinterpret_cast<TeamSyncEntry>(
      platform::ResolveModuleFunction(TEAM_SYNC_MODULE, TEAM_SYNC_ENTRY, &error));
  ASSERT_NE(entry, nullptr) << error;
  const TeamSyncModule* module = entry();
  auto a = Machine("a");
  ASSERT_TRUE(a->Insert(MakeEntry(31, 1)));
  ASSERT_TRUE(a->Insert(MakeEntry(31, 2)));
  ASSERT_TRUE(module->syncInBackground((dir / "a.sqlite").string(), Conninfo(database)));
  const SyncResult sync = module->waitForBackgroundSync();
  ASSERT_TRUE(sync.done) << sync.error;
  EXPECT_EQ(sync.pushed, 2);
  EXPECT_EQ(a->UnpushedCount(), 0);
  EXPECT_EQ(OnServer("SELECT COUNT(*) FROM history_entries WHERE serial = 31"), 2);
}

TEST(ServerAddress, APasswordNeverStays) {
  const struct {
    const char* given;
    bool removed;
    const char* kept;  // a part the cleaned string must hold
  } cases[] = {
      {"host=db.team port=5433 user=tech password=secret dbname=service", true, "user='tech'"},
      {"postgresql://tech:secret@db.team:5433/service", true, "host='db.team'"},
      {"host=db.team user=tech dbname=service", false, "dbname='service'"},
  };
  for (const auto& c : cases) {
    const ServerAddress address = CleanServerAddress(c.given);
    EXPECT_TRUE(address.error.empty()) << c.given;
    EXPECT_EQ(address.passwordRemoved, c.removed) << c.given;
    EXPECT_EQ(address.conninfo.find("secret"), std::string::npos) << address.conninfo;
    EXPECT_EQ(address.conninfo.find("password"), std::string::npos) << address.conninfo;
    EXPECT_NE(address.conninfo.find(c.kept), std::string::npos) << address.conninfo;
  }
  EXPECT_FALSE(CleanServerAddress("host='unterminated").error.empty());
}

}  // namespace

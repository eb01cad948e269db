#include "history/sqlite_store.h"

#include <chrono>
#include <memory>

#include "history/entry_columns.h"
#include "history/history_schema.h"
#include "history/sqlite_statement.h"

namespace history {

int kBusyWaitMs = 2000;

namespace {

void BindEntry(Statement& s, const Entry& e) {
  s.Bind(1, e.id).Bind(2, e.timeMs).Bind(3, std::int64_t{e.unit.serial});
  s.Bind(4, std::int64_t{e.unit.productCode}).Bind(5, std::int64_t{e.unit.firmwareCode});
  s.Bind(6, e.unit.firmwareVersion).Bind(7, e.unit.firmwareRevision).Bind(8, e.unit.dataSetName);
  s.Bind(9, e.action).Bind(10, e.outcome).Bind(11, e.cause);
  s.Bind(12, e.param).Bind(13, e.calib).Bind(14, e.info).Bind(15, e.mask);
  s.Bind(16, e.beforeParam).Bind(17, e.beforeSource).Bind(18, e.beforeEntry);
  s.Bind(19, e.prdPath).Bind(20, e.prdFile).Bind(21, e.host).Bind(22, e.user);
  s.Bind(23, e.beforeCalib);
}

Entry ReadEntry(const Statement& s) {
  Entry e;
  e.id = s.Text(0);
  e.timeMs = s.Int(1);
  e.unit.serial = static_cast<std::int32_t>(s.Int(2));
  e.unit.productCode = static_cast<int>(s.Int(3));
  e.unit.firmwareCode = static_cast<int>(s.Int(4));
  e.unit.firmwareVersion = s.Text(5);
  e.unit.firmwareRevision = s.Text(6);
  e.unit.dataSetName = s.Text(7);
  e.action = s.Text(8);
  e.outcome = s.Text(9);
  e.cause = s.Text(10);
  e.param = s.Blob(11);
  e.calib = s.Blob(12);
  e.info = s.Blob(13);
  e.mask = s.Blob(14);
  e.beforeParam = s.Blob(15);
  e.beforeSource = s.Text(16);
  e.beforeEntry = s.Text(17);
  e.prdPath = s.Text(18);
  e.prdFile = s.Blob(19);
  e.host = s.Text(20);
  e.user = s.Text(21);
  e.beforeCalib = s.Blob(22);
  return e;
}

std::string Select(const char* rest) {
  return "SELECT " + ColumnNames() + " FROM entries " + rest;
}

// The write-ahead log lets a reader (the History window) and a writer work at once. Switching a
// new file to it needs the file alone, and a program that finds another one opening the same
// new file at that moment is told "locked" at once, without the busy wait: it asks again until
// the busy wait has passed. A file that is not a database fails here, before anything is
// written.
bool UseWriteAheadLog(sqlite3* db) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyWaitMs);
  for (;;) {
    const int result = Statement(db, "PRAGMA journal_mode=WAL").Step();
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_BUSY || std::chrono::steady_clock::now() >= until) return false;
    sqlite3_sleep(10);
  }
}

}  // namespace

std::unique_ptr<Store> Store::Open(const std::string& path, std::string* error, int version) {
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    *error = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyWaitMs);
  auto store = std::make_unique<SqliteStore>(db);
  if (!UseWriteAheadLog(db) || !MigrateSchema(db, version, error)) {
    if (error->empty()) *error = sqlite3_errmsg(db);
    return nullptr;
  }
  if (store->SchemaVersion() < 3) store->KeepFirstColumnsOnly();
  return store;
}

SqliteStore::~SqliteStore() {
  sqlite3_close(db_);
}

std::string SqliteStore::Error() const {
  return sqlite3_errmsg(db_);
}

int SqliteStore::SchemaVersion() {
  return ReadSchemaVersion(db_);
}

std::string SqliteStore::InsertSql(bool pushed) const {
  // `pushed` and the later columns are named only when the file has them, so that a file of the
  // first version (before the team's server) still takes entries, as the schema test needs.
  return "INSERT OR IGNORE INTO entries (" + ColumnNames(columns_) + (pushed ? ", pushed" : "") +
         ") VALUES (" + Placeholders('?', columns_) + (pushed ? ", 1)" : ")");
}

bool SqliteStore::Insert(const Entry& entry, bool pushed) {
  Statement insert(db_, InsertSql(pushed).c_str());
  BindEntry(insert, entry);
  return insert.Run();
}

bool SqliteStore::InsertAll(const std::vector<Entry>& entries, bool pushed) {
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  // One statement for all: a pull brings thousands, and preparing costs more than the insert.
  Statement insert(db_, InsertSql(pushed).c_str());
  for (const Entry& entry : entries) {
    BindEntry(insert, entry);
    if (!insert.Run()) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
    insert.Reset();
  }
  return sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::vector<UnitSummary> SqliteStore::Units() {
  // SQLite takes the bare column product_code from the row that holds MAX(time_ms): the
  // product code the unit had when last seen.
  Statement list(db_,
                 "SELECT serial, product_code, MAX(time_ms), COUNT(*) FROM entries"
                 " GROUP BY serial ORDER BY serial");
  std::vector<UnitSummary> units;
  while (list.Step() == SQLITE_ROW) {
    units.push_back({static_cast<std::int32_t>(list.Int(0)), static_cast<int>(list.Int(1)),
                     list.Int(2), static_cast<int>(list.Int(3))});
  }
  return units;
}

std::vector<EntrySummary> SqliteStore::Timeline(std::int32_t serial) {
  Statement list(db_,
                 "SELECT id, time_ms, action, outcome, host, user_name, prd_path FROM entries"
                 " WHERE serial = ?1 ORDER BY time_ms, id");
  list.Bind(1, std::int64_t{serial});
  std::vector<EntrySummary> lines;
  while (list.Step() == SQLITE_ROW) {
    lines.push_back({list.Text(0), list.Int(1), list.Text(2), list.Text(3), list.Text(4),
                     list.Text(5), list.Text(6)});
  }
  return lines;
}

std::optional<Entry> SqliteStore::Find(const std::string& id) {
  Statement find(db_, Select("WHERE id = ?1").c_str());
  find.Bind(1, id);
  if (find.Step() != SQLITE_ROW) return std::nullopt;
  return ReadEntry(find);
}

std::optional<Entry> SqliteStore::LastRead(std::int32_t serial, const char* column,
                                           const char* panelRead) {
  // Reads only: a send's area is what the tool meant to write, not what was read back.
  const std::string where = std::string("WHERE serial = ?1 AND ") + column +
                            " IS NOT NULL AND outcome = ?2"
                            " AND action IN (?3, ?4, ?5, ?6) ORDER BY time_ms DESC LIMIT 1";
  Statement find(db_, Select(where.c_str()).c_str());
  find.Bind(1, std::int64_t{serial}).Bind(2, std::string(OUTCOME_DONE));
  find.Bind(3, std::string(panelRead)).Bind(4, std::string(ACTION_COMPARE));
  find.Bind(5, std::string(ACTION_CLI_READ)).Bind(6, std::string(ACTION_CLI_DIFF));
  if (find.Step() != SQLITE_ROW) return std::nullopt;
  return ReadEntry(find);
}

std::optional<Entry> SqliteStore::LastParamRead(std::int32_t serial) {
  return LastRead(serial, "param", ACTION_READ_PARAM);
}

std::optional<Entry> SqliteStore::LastCalibRead(std::int32_t serial) {
  return LastRead(serial, "calib", ACTION_READ_CALIB);
}

std::vector<Entry> SqliteStore::Entries(const char* sql, std::int32_t serial, std::int64_t a,
                                        std::int64_t b) {
  Statement list(db_, Select(sql).c_str());
  list.Bind(1, std::int64_t{serial}).Bind(2, a).Bind(3, b);
  std::vector<Entry> entries;
  while (list.Step() == SQLITE_ROW) entries.push_back(ReadEntry(list));
  return entries;
}

std::vector<Entry> SqliteStore::Visit(std::int32_t serial, std::int64_t fromMs, std::int64_t toMs) {
  return Entries("WHERE serial = ?1 AND time_ms BETWEEN ?2 AND ?3 ORDER BY time_ms, id", serial,
                 fromMs, toMs);
}

std::vector<Entry> SqliteStore::Unpushed(int limit) {
  // The batch is chosen on the index alone and only its rows are read: ordering every unpushed
  // row with its areas costs more than the push itself.
  Statement list(db_, Select("WHERE rowid IN (SELECT rowid FROM entries WHERE pushed = 0"
                             " ORDER BY time_ms, id LIMIT ?1) ORDER BY time_ms, id")
                          .c_str());
  list.Bind(1, std::int64_t{limit});
  std::vector<Entry> entries;
  while (list.Step() == SQLITE_ROW) entries.push_back(ReadEntry(list));
  return entries;
}

bool SqliteStore::MarkPushed(const std::vector<std::string>& ids) {
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  Statement mark(db_, "UPDATE entries SET pushed = 1 WHERE id = ?1");
  for (const std::string& id : ids) {
    mark.Bind(1, id);
    if (!mark.Run()) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
    mark.Reset();
  }
  return sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

int SqliteStore::UnpushedCount() {
  Statement count(db_, "SELECT COUNT(*) FROM entries WHERE pushed = 0");
  return count.Step() == SQLITE_ROW ? static_cast<int>(count.Int(0)) : -1;
}

std::int64_t SqliteStore::PulledUpTo() {
  Statement get(db_, "SELECT value FROM sync_state WHERE name = 'pulled'");
  return get.Step() == SQLITE_ROW ? get.Int(0) : 0;
}

bool SqliteStore::SetPulledUpTo(std::int64_t sequence) {
  Statement set(db_,
                "INSERT INTO sync_state (name, value) VALUES ('pulled', ?1)"
                " ON CONFLICT(name) DO UPDATE SET value = excluded.value");
  set.Bind(1, sequence);
  return set.Run();
}

}  // namespace history

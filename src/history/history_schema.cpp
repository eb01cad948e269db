#include "history/history_schema.h"

#include "history/entry_columns.h"
#include "history/sqlite_statement.h"

namespace history {

namespace {

// Step n brings version n-1 to version n. Never change a step once it has shipped: add one.
// Step 1 takes the columns of ENTRY_COLUMNS as they were then; a column added later is a step
// of its own (ALTER TABLE) and goes at the end of ENTRY_COLUMNS at the same time.
std::string Step(int version) {
  switch (version) {
    case 1:  // the entries of one machine
      return "CREATE TABLE entries (" +
             ColumnDefinitions("TEXT", "INTEGER", "BLOB", FIRST_ENTRY_COLUMN_COUNT) +
             ", PRIMARY KEY (id));"
             // Covering the unit list: serial, last seen and product code without the rows.
             "CREATE INDEX entries_by_unit ON entries(serial, time_ms, product_code);";
    case 2:  // a team's server: which entries it holds, and how far its entries were pulled
      return "ALTER TABLE entries ADD COLUMN pushed INTEGER NOT NULL DEFAULT 0;"
             "CREATE INDEX entries_unpushed ON entries(pushed) WHERE pushed = 0;"
             "CREATE TABLE sync_state (name TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);";
    case 3:  // a CALIB send's "before" side
      return "ALTER TABLE entries ADD COLUMN before_calib BLOB;";
    default:
      return "";
  }
}
constexpr int kStepCount = 3;

bool Exec(sqlite3* db, const char* sql, std::string* error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  *error = message != nullptr ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return false;
}

bool ApplyStep(sqlite3* db, int version, std::string* error) {
  // IMMEDIATE: a second program opening the same new file waits here instead of migrating too.
  if (!Exec(db, "BEGIN IMMEDIATE", error)) return false;
  if (ReadSchemaVersion(db) >= version) return Exec(db, "COMMIT", error);  // done meanwhile
  Statement set(db, "UPDATE schema_version SET version = ?1");
  const bool done = Exec(db, Step(version).c_str(), error) && set.Bind(1, version).Run();
  if (!done) {
    if (error->empty()) *error = sqlite3_errmsg(db);
    Exec(db, "ROLLBACK", error);
    return false;
  }
  return Exec(db, "COMMIT", error);
}

}  // namespace

int ReadSchemaVersion(sqlite3* db) {
  Statement get(db, "SELECT version FROM schema_version");
  return get.Step() == SQLITE_ROW ? static_cast<int>(get.Int(0)) : -1;
}

bool MigrateSchema(sqlite3* db, int target, std::string* error) {
  if (!Exec(db,
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL);"
            "INSERT INTO schema_version SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM schema_version);"
            "COMMIT;",
            error)) {
    std::string ignored;
    Exec(db, "ROLLBACK", &ignored);
    return false;
  }
  const int found = ReadSchemaVersion(db);
  if (found > kStepCount) {
    *error = "the history was written by a newer version of the tool";
    return false;
  }
  for (int version = found + 1; version <= target && version <= kStepCount; ++version)
    if (!ApplyStep(db, version, error)) return false;
  return true;
}

}  // namespace history

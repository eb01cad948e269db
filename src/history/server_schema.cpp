#include "history/server_schema.h"

#include <cstdlib>

#include "history/entry_columns.h"

namespace history {

namespace {

// Step n brings version n-1 to version n. Never change a step once it has shipped: add one.
// `seq` orders the entries as the server received them, which is how machines pull.
std::string Step(int version) {
  switch (version) {
    case 1:
      return "CREATE TABLE history_entries (seq BIGSERIAL UNIQUE NOT NULL, " +
             ColumnDefinitions("TEXT", "BIGINT", "BYTEA", FIRST_ENTRY_COLUMN_COUNT) +
             ", PRIMARY KEY (id));"
             "CREATE INDEX history_entries_by_unit ON history_entries(serial, time_ms);";
    case 2:  // a CALIB send's "before" side
      return "ALTER TABLE history_entries ADD COLUMN before_calib BYTEA;";
    default:
      return "";
  }
}
constexpr int kStepCount = 2;
// Any number of our own, the same on every machine: it serialises the schema steps and the
// pushes (so that sequence numbers become visible in their order).
constexpr const char* kLock = "SELECT pg_advisory_xact_lock(7130421)";

bool Exec(PGconn* server, const char* sql, std::string* error) {
  PGresult* result = PQexec(server, sql);
  const ExecStatusType status = PQresultStatus(result);
  const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
  if (!ok) *error = PQerrorMessage(server);
  PQclear(result);
  return ok;
}

int ServerVersion(PGconn* server) {
  PGresult* result = PQexec(server, "SELECT version FROM history_schema_version");
  const int version = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1
                          ? std::atoi(PQgetvalue(result, 0, 0))
                          : -1;
  PQclear(result);
  return version;
}

bool SetVersion(PGconn* server, int version, std::string* error) {
  const std::string text = std::to_string(version);
  const char* values[] = {text.c_str()};
  PGresult* result = PQexecParams(server, "UPDATE history_schema_version SET version = $1", 1,
                                  nullptr, values, nullptr, nullptr, 0);
  const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  if (!ok) *error = PQerrorMessage(server);
  PQclear(result);
  return ok;
}

}  // namespace

bool MigrateServer(PGconn* server, std::string* error) {
  if (!Exec(server, "BEGIN", error)) return false;
  bool ok = Exec(server, kLock, error) &&
            Exec(server,
                 "CREATE TABLE IF NOT EXISTS history_schema_version (version INTEGER NOT NULL);"
                 "INSERT INTO history_schema_version SELECT 0"
                 " WHERE NOT EXISTS (SELECT 1 FROM history_schema_version)",
                 error);
  const int found = ok ? ServerVersion(server) : -1;
  if (ok && found > kStepCount) {
    *error = "the server's history was made by a newer version of the tool";
    ok = false;
  }
  for (int version = found + 1; ok && version <= kStepCount; ++version) {
    ok = Exec(server, Step(version).c_str(), error) && SetVersion(server, version, error);
  }
  std::string ignored;
  if (!ok) {
    Exec(server, "ROLLBACK", &ignored);
    return false;
  }
  return Exec(server, "COMMIT", error);
}

}  // namespace history

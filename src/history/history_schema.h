// The local history's schema: its version in the table schema_version, and the ordered steps that
// bring a file of any older version up to date.
#pragma once

#include <sqlite3.h>

#include <string>

namespace history {

// Applies every step after the file's version up to `target`, each in its own transaction with
// the new version number; false with the reason in `error`.
bool MigrateSchema(sqlite3* db, int target, std::string* error);
int ReadSchemaVersion(sqlite3* db);

}  // namespace history

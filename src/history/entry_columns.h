// The columns of an entry, the same in the local file and on the team's server: one list, so the
// two tables, their inserts and their reads cannot drift apart.
#pragma once

#include <string>

namespace history {

enum class ColumnKind { Text, Integer, Bytes };

struct Column {
  const char* name;
  ColumnKind kind;
};

// In the order every insert binds and every read takes them. A Bytes column may be NULL (the
// area was not involved); every other one is NOT NULL.
inline constexpr Column ENTRY_COLUMNS[] = {
    {"id", ColumnKind::Text},
    {"time_ms", ColumnKind::Integer},
    {"serial", ColumnKind::Integer},
    {"product_code", ColumnKind::Integer},
    {"firmware_code", ColumnKind::Integer},
    {"firmware_version", ColumnKind::Text},
    {"firmware_revision", ColumnKind::Text},
    {"data_set_name", ColumnKind::Text},
    {"action", ColumnKind::Text},
    {"outcome", ColumnKind::Text},
    {"cause", ColumnKind::Text},
    {"param", ColumnKind::Bytes},
    {"calib", ColumnKind::Bytes},
    {"info", ColumnKind::Bytes},
    {"mask", ColumnKind::Bytes},
    {"before_param", ColumnKind::Bytes},
    {"before_source", ColumnKind::Text},
    {"before_entry", ColumnKind::Text},
    {"prd_path", ColumnKind::Text},
    {"prd_file", ColumnKind::Bytes},
    {"host", ColumnKind::Text},
    {"user_name", ColumnKind::Text},
    // Added after the first version of both tables: each has its own step for it.
    {"before_calib", ColumnKind::Bytes},
};
inline constexpr int ENTRY_COLUMN_COUNT = sizeof ENTRY_COLUMNS / sizeof ENTRY_COLUMNS[0];
// The columns both tables were created with; a migration step adds each later one.
inline constexpr int FIRST_ENTRY_COLUMN_COUNT = 22;

// "id, time_ms, ..." of the first `count` columns.
std::string ColumnNames(int count = ENTRY_COLUMN_COUNT);
// "id TEXT NOT NULL, ..." with the type names of one database: text, integer and bytes.
std::string ColumnDefinitions(const char* text, const char* integer, const char* bytes,
                              int count = ENTRY_COLUMN_COUNT);
// "$1, $2, ..." (PostgreSQL) or "?1, ?2, ..." (SQLite).
std::string Placeholders(char mark, int count = ENTRY_COLUMN_COUNT);

}  // namespace history

/*
 * Builds SQL fragments from the first `count` entries of ENTRY_COLUMNS, each joined by ", "; a
 * count of zero gives an empty string.
 */
#include "history/entry_columns.h"

namespace history {

std::string ColumnNames(int count) {
  std::string names;
  for (int i = 0; i < count; ++i) names += std::string(i > 0 ? ", " : "") + ENTRY_COLUMNS[i].name;
  return names;
}

std::string ColumnDefinitions(const char* text, const char* integer, const char* bytes, int count) {
  std::string sql;
  for (int i = 0; i < count; ++i) {
    const Column& c = ENTRY_COLUMNS[i];
    if (!sql.empty()) sql += ", ";
    sql += c.name;
    switch (c.kind) {
      case ColumnKind::Text:
        sql += std::string(" ") + text + " NOT NULL";
        break;
      case ColumnKind::Integer:
        sql += std::string(" ") + integer + " NOT NULL";
        break;
      case ColumnKind::Bytes:
        // Bytes columns get no NOT NULL, so an uninvolved area can be stored as NULL.
        sql += std::string(" ") + bytes;
        break;
    }
  }
  return sql;
}

std::string Placeholders(char mark, int count) {
  std::string list;
  // Numbered from 1: Placeholders('?', 3) gives "?1, ?2, ?3".
  for (int i = 1; i <= count; ++i)
    list += std::string(i > 1 ? ", " : "") + mark + std::to_string(i);
  return list;
}

}  // namespace history

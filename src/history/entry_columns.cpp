#include "history/entry_columns.h"

namespace history {

std::string ColumnNames() {
  std::string names;
  for (const Column& c : ENTRY_COLUMNS) names += std::string(names.empty() ? "" : ", ") + c.name;
  return names;
}

std::string ColumnDefinitions(const char* text, const char* integer, const char* bytes) {
  std::string sql;
  for (const Column& c : ENTRY_COLUMNS) {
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
        sql += std::string(" ") + bytes;
        break;
    }
  }
  return sql;
}

std::string Placeholders(char mark) {
  std::string list;
  for (int i = 1; i <= ENTRY_COLUMN_COUNT; ++i)
    list += std::string(i > 1 ? ", " : "") + mark + std::to_string(i);
  return list;
}

}  // namespace history

// A prepared SQLite statement with its parameters bound by position: the only way the history
// puts values into SQL.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace history {

class Statement {
 public:
  Statement(sqlite3* db, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  // Parameters count from 1, as in SQLite.
  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, const std::string& text);
  Statement& Bind(int index, const std::vector<std::uint8_t>& blob);
  // SQLITE_ROW, SQLITE_DONE or the error code.
  int Step();
  // True when the statement ran to its end.
  bool Run() { return Step() == SQLITE_DONE; }
  void Reset();

  std::int64_t Int(int column) const;
  std::string Text(int column) const;
  std::vector<std::uint8_t> Blob(int column) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace history

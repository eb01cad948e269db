/*
 * Wraps one prepared statement from preparation to finalization: the Bind calls chain, Step
 * advances a row at a time, and the column readers copy each value out before the next step. A
 * statement that failed to prepare holds null, so Step reports SQLITE_ERROR and Run is false.
 */
#include "history/sqlite_statement.h"

namespace history {

Statement::Statement(sqlite3* db, const char* sql) {
  if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
}

Statement::~Statement() {
  sqlite3_finalize(stmt_);
}

Statement& Statement::Bind(int index, std::int64_t value) {
  sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary such as std::string(OUTCOME_DONE)
// may be passed.
Statement& Statement::Bind(int index, const std::string& text) {
  sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

// An empty area is stored as NULL: the action did not involve it.
Statement& Statement::Bind(int index, const std::vector<std::uint8_t>& blob) {
  if (blob.empty()) {
    sqlite3_bind_null(stmt_, index);
  } else {
    sqlite3_bind_blob(stmt_, index, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
  }
  return *this;
}

int Statement::Step() {
  return stmt_ == nullptr ? SQLITE_ERROR : sqlite3_step(stmt_);
}

// Clearing the bindings lets a reused statement start each row with every parameter NULL until it
// is bound again.
void Statement::Reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::Int(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

std::string Statement::Text(int column) const {
  const auto* text = sqlite3_column_text(stmt_, column);
  return text != nullptr
             ? std::string(reinterpret_cast<const char*>(text),
                           static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
             : std::string();
}

// A NULL column comes back as an empty vector, the same form Bind turns into NULL.
std::vector<std::uint8_t> Statement::Blob(int column) const {
  const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
  const int size = sqlite3_column_bytes(stmt_, column);
  return data != nullptr ? std::vector<std::uint8_t>(data, data + size)
                         : std::vector<std::uint8_t>();
}

}  // namespace history

// The service history's SQLite side: the Store of history_store.h on one SQLite file. The only
// code on SQLite, with the statement wrapper and the schema's migrations beside it.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history/entry_columns.h"
#include "history/history_store.h"

namespace history {

// How long a write waits for another program's write before the file counts as locked; tests
// may shorten it.
extern int kBusyWaitMs;  // 2000

class SqliteStore final : public Store {
 public:
  explicit SqliteStore(sqlite3* db) : db_(db) {}
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  // A file older than the team's server takes only the entry columns it has.
  void KeepFirstColumnsOnly() { columns_ = FIRST_ENTRY_COLUMN_COUNT; }

  int SchemaVersion() override;
  bool Insert(const Entry& entry, bool pushed) override;
  bool InsertAll(const std::vector<Entry>& entries, bool pushed) override;
  std::vector<UnitSummary> Units() override;
  std::vector<EntrySummary> Timeline(std::int32_t serial) override;
  std::optional<Entry> Find(const std::string& id) override;
  std::optional<Entry> LastParamRead(std::int32_t serial) override;
  std::optional<Entry> LastCalibRead(std::int32_t serial) override;
  std::vector<Entry> Visit(std::int32_t serial, std::int64_t fromMs, std::int64_t toMs) override;
  std::vector<Entry> Unpushed(int limit) override;
  bool MarkPushed(const std::vector<std::string>& ids) override;
  int UnpushedCount() override;
  std::int64_t PulledUpTo() override;
  bool SetPulledUpTo(std::int64_t sequence) override;
  std::string Error() const override;

 private:
  std::string InsertSql(bool pushed) const;
  std::vector<Entry> Entries(const char* sql, std::int32_t serial, std::int64_t a, std::int64_t b);
  // `column` is one of the entry's area columns, never outside text.
  std::optional<Entry> LastRead(std::int32_t serial, const char* column, const char* panelRead);
  sqlite3* db_;
  int columns_ = ENTRY_COLUMN_COUNT;  // the entry columns the file has
};

}  // namespace history

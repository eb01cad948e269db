// The local service history: one SQLite file, created on first use, its schema brought up to
// date by ordered migrations. Safe for several programs at once (write-ahead log, busy wait).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "history/entry_columns.h"
#include "history/history_entry.h"

namespace history {

// The schema this program writes; a file of an older version is migrated on open.
inline constexpr int SCHEMA_VERSION = 3;

// How long a write waits for another program's write before the file counts as locked; tests
// may shorten it.
extern int kBusyWaitMs;  // 2000

// One line of the unit list.
struct UnitSummary {
  std::int32_t serial = 0;
  int productCode = 0;
  std::int64_t lastSeenMs = 0;
  int entries = 0;
};

// One line of a unit's timeline, without the areas.
struct EntrySummary {
  std::string id;
  std::int64_t timeMs = 0;
  std::string action, outcome, host, user;
  std::string prdPath;  // the parameter file involved, if any
};

class Store {
 public:
  // Opens or creates the file and migrates it up to `version` (tests start from older ones);
  // nullptr with the reason in `error`.
  static std::unique_ptr<Store> Open(const std::string& path, std::string* error,
                                     int version = SCHEMA_VERSION);
  ~Store();

  int SchemaVersion();
  // Adds the entry; an entry whose id is already there is kept as it was. `pushed` marks one that
  // the team's server already holds.
  bool Insert(const Entry& entry, bool pushed = false);
  // Inserts many in one transaction.
  bool InsertAll(const std::vector<Entry>& entries, bool pushed);

  std::vector<UnitSummary> Units();
  std::vector<EntrySummary> Timeline(std::int32_t serial);
  std::optional<Entry> Find(const std::string& id);
  // The newest entry of the unit that holds its PARAM area as read from it.
  std::optional<Entry> LastParamRead(std::int32_t serial);
  // Likewise its CALIB area.
  std::optional<Entry> LastCalibRead(std::int32_t serial);
  // Every entry with time in [fromMs, toMs], oldest first.
  std::vector<Entry> Visit(std::int32_t serial, std::int64_t fromMs, std::int64_t toMs);

  // Entries not yet on the team's server, oldest first, at most `limit`.
  std::vector<Entry> Unpushed(int limit);
  bool MarkPushed(const std::vector<std::string>& ids);
  int UnpushedCount();
  // How far the team's entries were pulled (the server's sequence number).
  std::int64_t PulledUpTo();
  bool SetPulledUpTo(std::int64_t sequence);

  // The last SQLite error text.
  std::string Error() const;

 private:
  explicit Store(sqlite3* db) : db_(db) {}
  std::string InsertSql(bool pushed) const;
  std::vector<Entry> Entries(const char* sql, std::int32_t serial, std::int64_t a, std::int64_t b);
  // `column` is one of the entry's area columns, never outside text.
  std::optional<Entry> LastRead(std::int32_t serial, const char* column, const char* panelRead);
  sqlite3* db_;
  int columns_ = ENTRY_COLUMN_COUNT;  // the entry columns the file has
};

}  // namespace history

// The local service history: one SQLite file, created on first use, its schema brought up to
// date by ordered migrations. Safe for several programs at once (write-ahead log, busy wait).
// What the front ends see of it is this interface; its SQLite side (sqlite_store.h) is linked by
// orvane-cli and the team sync, and reached by the panel tool through a module of its own
// (history_store_module.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "history/history_entry.h"

namespace history {

// The schema this program writes; a file of an older version is migrated on open.
inline constexpr int SCHEMA_VERSION = 3;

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
  // nullptr with the reason in `error`. Defined by the SQLite side (sqlite_store.cpp), which the
  // panel tool does not link.
  static std::unique_ptr<Store> Open(const std::string& path, std::string* error,
                                     int version = SCHEMA_VERSION);
  virtual ~Store() = default;

  virtual int SchemaVersion() = 0;
  // Adds the entry; an entry whose id is already there is kept as it was. `pushed` marks one that
  // the team's server already holds.
  virtual bool Insert(const Entry& entry, bool pushed = false) = 0;
  // Inserts many in one transaction.
  virtual bool InsertAll(const std::vector<Entry>& entries, bool pushed) = 0;

  virtual std::vector<UnitSummary> Units() = 0;
  virtual std::vector<EntrySummary> Timeline(std::int32_t serial) = 0;
  virtual std::optional<Entry> Find(const std::string& id) = 0;
  // The newest entry of the unit that holds its PARAM area as read from it.
  virtual std::optional<Entry> LastParamRead(std::int32_t serial) = 0;
  // Likewise its CALIB area.
  virtual std::optional<Entry> LastCalibRead(std::int32_t serial) = 0;
  // Every entry with time in [fromMs, toMs], oldest first.
  virtual std::vector<Entry> Visit(std::int32_t serial, std::int64_t fromMs, std::int64_t toMs) = 0;

  // Entries not yet on the team's server, oldest first, at most `limit`.
  virtual std::vector<Entry> Unpushed(int limit) = 0;
  virtual bool MarkPushed(const std::vector<std::string>& ids) = 0;
  virtual int UnpushedCount() = 0;
  // How far the team's entries were pulled (the server's sequence number).
  virtual std::int64_t PulledUpTo() = 0;
  virtual bool SetPulledUpTo(std::int64_t sequence) = 0;

  // The last SQLite error text.
  virtual std::string Error() const = 0;
};

// How a front end opens the history: Store::Open where it is linked, the module's otherwise.
using StoreOpener = std::unique_ptr<Store> (*)(const std::string& path, std::string* error,
                                               int version);

}  // namespace history

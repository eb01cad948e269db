// The one door through which the front ends write the service history. A write comes after the
// transfer's last frame and never fails the action: when the history cannot be written (full
// disk, a locked or damaged file) the front end is told once, and the entry waits in a spool
// file beside it, or in memory when even that fails, to be written with the next one. Every
// function may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "history/history_entry.h"
#include "history/history_store.h"

namespace history {

inline constexpr const char* HISTORY_FILE_NAME = "history.sqlite";
inline constexpr const char* SPOOL_FILE_NAME = "history-spool.sqlite";
// The title of the front ends' message about the history.
inline constexpr const char* HISTORY_TITLE = "History";

// The history file beside dati/ (`backupFolder`): "" when there is no such folder.
std::string HistoryFileBeside(const std::string& backupFolder);

// Tells the operator about a history that cannot be written; called once per run.
using ReportFn = void (*)(const std::string& text);
// "" turns recording off. The folder is made on first write. `open` opens the history and its
// spool: Store::Open in orvane-cli, in the panel tool the history store module's, loaded on the
// first call.
void SetHistoryFile(const std::string& path, ReportFn report, StoreOpener open);
std::string HistoryFile();

// Writes the entry, and everything still waiting before it.
void Record(Entry entry);
// Entries that could reach neither the history nor its spool.
std::size_t PendingInMemory();

// The history opened for reading, spooled entries moved in first; nullptr with `error`.
std::unique_ptr<Store> OpenHistory(std::string* error);

// For a send: the newest read of this unit's area (1 PARAM, 2 CALIB), when the history can tell.
std::optional<Entry> LastReadOf(std::int32_t serial, std::uint16_t area);

}  // namespace history

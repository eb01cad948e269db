// Entries made from what the shared controller code holds right after a transfer: the unit as
// the identification record names it, and the program-wide records. Nothing here touches the
// link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "history/history_entry.h"

namespace history {

// The unit on the link, from the identification record read at connect; `version` is the
// version text of the connect and `dataSetName` the data-set name when known.
UnitIdentity UnitOnLink(const std::string& version, const std::string& dataSetName);

// A new entry: id, time, host, user, unit, action, and "done" or the operator's text.
Entry NewEntry(const UnitIdentity& unit, const char* action, bool done,
               const std::string& failureText, const std::string& cause = "");

// Copies of a record or area.
Bytes BytesOf(const std::uint8_t* data, std::size_t size);
// The records of the areas named (1 PARAM, 2 CALIB, 3 INFO) and the bypass mask, as they are now.
void TakeArea(Entry& entry, std::uint16_t area);
void TakeMask(Entry& entry);
// For a send of PARAM or CALIB: what the unit held before, the backup copy when the bypass
// flags had the area read into it, otherwise the unit's last read of the area in the history.
void TakeBefore(Entry& entry, std::uint16_t area, bool fromBackup);
// The parameter file's name and bytes (nothing when it cannot be read).
void TakeParFile(Entry& entry, const std::string& path);

}  // namespace history

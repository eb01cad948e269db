// An entry's parameter set back in a unit's records, as a parameter file would load it:
// for "Load into panel", "Save as .prd..." and `orvane-cli history export`; and the entry's
// records as they are, for comparing two entries.
#pragma once

#include <cstdint>
#include <string>

#include "core/unit_records.h"
#include "history/history_entry.h"

namespace history {

// The entry's record of `area` (1 PARAM, 2 CALIB, 3 INFO): the area it holds, or else that part
// of its parameter file when the file is a valid one; nullptr when it has neither. The record
// lives as long as the entry.
const std::uint8_t* EntryRecord(const Entry& entry, std::uint16_t area);

// What becomes of a CALIB or INFO record the entry cannot give: the load is refused (a whole
// parameter set, as a file holds one), or the program's record stays as it is (the panel takes
// what the unit's entry knows). PARAM is always needed.
enum class Missing { Refuse, KeepRecord };

// The areas the entry holds go into `records`, the bypass mask with them (no flag set when the
// entry holds no sound mask). False, and no record changed, when PARAM (or, refusing, CALIB or
// INFO) cannot be had or an area's checksum is wrong; `why` says which.
bool LoadEntryRecords(const Entry& entry, UnitRecords& records, std::string* why,
                      Missing missing = Missing::Refuse);

}  // namespace history

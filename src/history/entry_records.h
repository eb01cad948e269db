// An entry's parameter set back in the program-wide records, as a parameter file would load it:
// for "Load into panel", "Save as .prd..." and `orvane-cli history export`.
#pragma once

#include <string>

#include "core/unit_records.h"
#include "history/history_entry.h"

namespace history {

// The areas the entry holds into `records`; an area it lacks comes from the entry's parameter
// file when that is a valid one. False, and no record changed, when PARAM, CALIB or INFO cannot
// be had or an area's checksum is wrong; `why` says which.
bool LoadEntryRecords(const Entry& entry, UnitRecords& records, std::string* why);
// The same into the program-wide records; a mask that is not taken clears the panel's reference
// mask as well.
bool LoadEntryRecords(const Entry& entry, std::string* why);

}  // namespace history

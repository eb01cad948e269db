// The live data request of the monitor (command 6), with the pending forced request it carries.
#pragma once

#include <cstdint>

#include "core/unit_records.h"
#include "device/unit_link.h"

// The panel tool's link: the next live read expects the 62-byte form.
extern std::uint8_t& liveShortForm;

// Failed live reads tolerated in a row before the monitor gives the record up.
inline constexpr std::uint8_t kLiveErrTolerance = 6;

namespace device {

// Sends the records' pending forced request with the live request (it goes out once) and reads
// the live record into their liveData, converted to host order. On a missing or wrong reply
// liveData is left as it was and the unit's next request expects the other reply form.
bool RequestLiveData(UnitLink& unit, UnitRecords& records);
// The same on the panel tool's link and records.
bool RequestLiveData();

}  // namespace device

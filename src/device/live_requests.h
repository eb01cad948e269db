// The live data request of the monitor (command 6), with the pending forced request it carries.
#pragma once

#include <cstdint>

extern thread_local std::uint8_t liveShortForm;  // the next live read expects the 62-byte form

// Failed live reads tolerated in a row before the monitor gives the record up.
inline constexpr std::uint8_t kLiveErrTolerance = 6;

namespace device {

// Sends the pending forced request with the live request (it goes out once) and reads the live
// record into LiveData, converted to host order. On a missing or wrong reply LiveData is left as
// it was and the next request expects the other reply form.
bool RequestLiveData();

}  // namespace device

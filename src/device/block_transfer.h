// Block transfer of one data area to or from the controller over the open link: the write in
// stop-and-wait blocks acknowledged by offset, the read block by block with the image checksum
// tested once at the end.
#pragma once

#include <cstdint>

#include "core/records.h"

// How long a write waits for each reply.
inline constexpr double kReplyWaitSeconds = 10.0;
// The wait in force: kReplyWaitSeconds unless a test of a failure path shortened it.
double ReplyWaitSeconds();
void SetReplyWaitSecondsForTesting(double seconds);  // kReplyWaitSeconds puts it back
// How many times a write may be moved back to an earlier offset before it gives up.
inline constexpr int kMaxRewinds = 16;

namespace device {

// What a front end lends the transfer: where progress goes (done and total bytes of the image)
// and the seconds clock that times the reply waits. Either may be null: no progress, and the
// steady clock of the standard library.
using ProgressFn = void (*)(std::uint32_t done, std::uint32_t total);
using ClockFn = double (*)();
// They serve the calling thread's transfers only, as the link does.
void SetTransferHooks(ProgressFn progress, ClockFn clock);

// Writes the area's record (for PARAM with `configName`, cut to 31 characters); true when the
// controller acknowledged the whole image.
bool WriteArea(std::uint16_t area, const char* configName);
// Reads the area into its record, or into its backup copy when `toBackup` (PARAM and CALIB);
// true when the whole image came and its checksum matched. A failed read changes neither.
bool ReadArea(std::uint16_t area, bool toBackup);
// ReadArea, telling a read that failed on the wire from an area whose image arrived whole with a
// wrong checksum.
enum class AreaRead { Done, Failed, Damaged };
AreaRead ReadAreaTelling(std::uint16_t area, bool toBackup);

}  // namespace device

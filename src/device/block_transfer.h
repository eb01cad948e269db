// Every exchange with the controller over a unit's open link is one command frame out and its
// reply in, through the unit's one 135-byte frame buffer; a whole data area moves as a run of
// them: the write in stop-and-wait blocks acknowledged by offset, the read block by block with
// the image checksum tested once at the end.
#pragma once

#include <cstdint>

#include "core/frame.h"
#include "core/records.h"
#include "core/unit_records.h"
#include "device/unit_link.h"

// How long a write waits for each reply.
inline constexpr double kReplyWaitSeconds = 10.0;
// The wait in force: kReplyWaitSeconds unless a test of a failure path shortened it.
double ReplyWaitSeconds();
void SetReplyWaitSecondsForTesting(double seconds);  // kReplyWaitSeconds puts it back
// How many times a write may be moved back to an earlier offset before it gives up.
inline constexpr int kMaxRewinds = 16;

namespace device {

// Sends one frame; true when the link accepted all of it.
bool TxCommand(UnitLink& unit, std::uint16_t code, std::uint8_t command, const std::uint8_t* data,
               std::uint8_t length);
// 0 a valid reply (its data in `data`, its length in *length), 1 nothing arrived within the read
// time-out, -1 a bad frame or invalid arguments (the receive queue has been purged).
int RxResponse(UnitLink& unit, std::uint16_t code, std::uint8_t command, std::uint8_t* data,
               std::uint8_t maxLength, std::uint8_t* length);

// Writes the area's record over the unit's link as its transfer image, which PrepareWriteImage
// fills first (core/area_image.h: the record big-endian, for PARAM `configName` cut to 31
// characters, the image checksum); true when the controller acknowledged the whole image.
// Progress and the clock of the reply waits come from the unit's hooks.
bool WriteArea(UnitLink& unit, UnitRecords& records, std::uint16_t area, const char* configName);
// Reads the area into its record, or into its backup copy when `toBackup` (PARAM and CALIB);
// true when the whole image came and its checksum matched. A failed read changes neither.
bool ReadArea(UnitLink& unit, UnitRecords& records, std::uint16_t area, bool toBackup);
// ReadArea, telling a read that failed on the wire from an area whose image arrived whole with a
// wrong checksum.
enum class AreaRead { Done, Failed, Damaged };
AreaRead ReadAreaTelling(UnitLink& unit, UnitRecords& records, std::uint16_t area, bool toBackup);

// The same on the panel tool's link and records.
bool WriteArea(std::uint16_t area, const char* configName);
bool ReadArea(std::uint16_t area, bool toBackup);

}  // namespace device

// The frame exchange on the panel tool's link.
bool TxCommand(std::uint16_t code, std::uint8_t command, const std::uint8_t* data,
               std::uint8_t length);
int RxResponse(std::uint16_t code, std::uint8_t command, std::uint8_t* data, std::uint8_t maxLength,
               std::uint8_t* length);

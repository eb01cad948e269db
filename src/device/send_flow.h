// Sending PARAM or CALIB with the bypass mask: the controller's own area is secured (read and
// saved to its backup file, or taken from an earlier backup file) before it is overwritten, the
// flagged fields keep the controller's values, and the backup file goes only after success.
#pragma once

#include <cstdint>

#include "core/unit_records.h"
#include "device/unit_link.h"

namespace device {

// The first phase. Without `bypass` nothing is read and the answer is yes. With it the
// controller's area is read into the records' backup copy; sound, the INFO area is read for the
// serial number and the backup file is written to `path` (BACKUP_PATH_SIZE); otherwise a sound
// backup file of this unit stands in if the unit's useBackup hook agrees. The unit's backup files
// stay held from then until SendWithByPass ends. False: the send must not go on.
bool SecureControllerArea(UnitLink& unit, UnitRecords& records, std::uint16_t area, bool bypass,
                          char* path);

// True when the unit's last SecureControllerArea refused because another send holds this unit's
// backup files; the operator is then told so in these words.
bool BackupsHeldByAnotherSend(const UnitLink& unit);
inline constexpr const char* kBackupHeldText =
    "Another send to a unit with this serial number holds its backup file; send again when it "
    "has ended.";

enum class SendOutcome { Done, Error, None };
// The second phase, once the records hold what is to be sent: with `bypass` the flagged fields
// take the backup copy's values, then the area is written (PARAM with `configName`) and, after
// success, the backup file at `path` is removed. None when the bypass merge fails, Error when the
// link is closed or the write fails.
SendOutcome SendWithByPass(UnitLink& unit, UnitRecords& records, std::uint16_t area, bool bypass,
                           const char* path, const char* configName);

// The same on the panel tool's link and records.
bool SecureControllerArea(std::uint16_t area, bool bypass, char* path);
bool BackupsHeldByAnotherSend();
SendOutcome SendWithByPass(std::uint16_t area, bool bypass, const char* path,
                           const char* configName);

}  // namespace device

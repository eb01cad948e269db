// Backup files P_SN%09d.tmp and C_SN%09d.tmp: the controller's own PARAM or CALIB area, saved
// before a send with bypass flags may overwrite it, named by the unit's serial number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/unit_records.h"
#include "device/unit_link.h"

inline constexpr std::size_t BACKUP_PATH_SIZE = 260;

// The same as device's calls below, on the panel tool's link and records.
bool BackupPathCreate(std::uint16_t area, char* path);
bool BackupFileSave(std::uint16_t area, char* path);
bool BackupFileLoad(std::uint16_t area, char* path);

namespace device {

// Fills `path` (BACKUP_PATH_SIZE bytes) for areas 1 and 2, in the folder the unit's hooks name
// and by the serial number of its INFO record; false (path untouched) for another area, without
// a backup folder, or when the path would not fit.
bool BackupPathCreate(const UnitLink& unit, UnitRecords& records, std::uint16_t area, char* path);
// The records' bakParam (area 1) or bakCalib (area 2) to or from the file at the path
// BackupPathCreate builds into `path`; a save replaces the file atomically. Only a regular file
// is read or replaced: a link or a folder in its place fails both.
bool BackupFileSave(const UnitLink& unit, UnitRecords& records, std::uint16_t area, char* path);
bool BackupFileLoad(const UnitLink& unit, UnitRecords& records, std::uint16_t area, char* path);

// Holds the backup files of the unit whose INFO record is loaded for the length of one send: an
// advisory lock on SN%09d.lock beside them, so that a second send to a unit of the same serial
// (another program, or another unit with that serial) can neither overwrite nor remove a backup
// the first still needs. HeldElsewhere when another send holds them, Failed when the lock file
// cannot be made. Release removes the lock file again.
enum class BackupHold { Held, HeldElsewhere, Failed };
BackupHold HoldUnitBackups(UnitLink& unit, UnitRecords& records);
void ReleaseUnitBackups(UnitLink& unit);
void ReleaseUnitBackups();  // of the panel tool's link

// The unit's serial number from the INFO record (without records: the program-wide ones):
// extension and number as one signed 32-bit value.
std::int32_t UnitSerialNumber(UnitRecords& records);
std::int32_t UnitSerialNumber();
// The same number from its two halves (as the identification record carries them).
std::int32_t SerialNumberOf(std::uint16_t extension, std::uint16_t number);

}  // namespace device

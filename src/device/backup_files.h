// Backup files P_SN%09d.tmp and C_SN%09d.tmp: the controller's own PARAM or CALIB area, saved
// before a send with bypass flags may overwrite it, named by the unit's serial number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t BACKUP_PATH_SIZE = 260;

// Fills `path` (BACKUP_PATH_SIZE bytes) for areas 1 and 2; false (path untouched) for another
// area, without a backup folder, or when the path would not fit.
bool BackupPathCreate(std::uint16_t area, char* path);
// bakParam (area 1) or bakCalib (area 2) to or from the file at the path BackupPathCreate builds
// into `path`; a save replaces the file atomically. Only a regular file is read or replaced:
// a link or a folder in its place fails both.
bool BackupFileSave(std::uint16_t area, char* path);
bool BackupFileLoad(std::uint16_t area, char* path);

namespace device {

// The folder the backup files live in, as the front end decides it ("" when there is none).
using BackupFolderFn = std::string (*)();
// For the calling thread's sends only, as the link is.
void SetBackupFolderSource(BackupFolderFn folder);

// Holds the backup files of the unit whose INFO record is loaded for the length of one send: an
// advisory lock on SN%09d.lock beside them, so that a second send to a unit of the same serial
// (another program, or another unit with that serial) can neither overwrite nor remove a backup
// the first still needs. HeldElsewhere when another send holds them, Failed when the lock file
// cannot be made. Release removes the lock file again.
enum class BackupHold { Held, HeldElsewhere, Failed };
BackupHold HoldUnitBackups();
void ReleaseUnitBackups();

// The unit's serial number from the INFO record: extension and number as one signed 32-bit
// value.
std::int32_t UnitSerialNumber();
// The same number from its two halves (as the identification record carries them).
std::int32_t SerialNumberOf(std::uint16_t extension, std::uint16_t number);

}  // namespace device

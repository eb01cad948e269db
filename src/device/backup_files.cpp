#include "device/backup_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/par_table.h"
#include "core/records.h"
#include "device/file_bytes.h"

namespace {

struct BackupArea {
  const char* nameFormat;
  std::uint8_t* copy;
  std::size_t length;
};

bool BackupOfArea(UnitRecords& records, std::uint16_t area, BackupArea* backup) {
  switch (area) {
    case AREA_PARAM:
      *backup = {"P_SN%09d.tmp", records.bakParam, PARAM_RECORD_SIZE};
      return true;
    case AREA_CALIB:
      *backup = {"C_SN%09d.tmp", records.bakCalib, CALIB_RECORD_SIZE};
      return true;
    default:
      return false;
  }
}

std::string BackupFolder(const device::UnitLink& unit) {
  return unit.hooks.backupFolder ? unit.hooks.backupFolder() : "";
}

std::uint16_t InfoWord(UnitRecords& records, std::string_view field) {
  return GetWordLE(FieldOf(records, ParTable[RowOfField(field)]));
}

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// The folder with its separator, made if it does not exist yet: the user's data folder may not
// hold it before the first backup.
std::string MadeBackupFolder(const device::UnitLink& unit) {
  std::string folder = BackupFolder(unit);
  if (folder.empty()) return folder;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!IsSeparator(folder.back())) folder += '/';
  return folder;
}

// True when `fd` is still the file named `path`: the holder before may have removed the lock file
// between the open and the lock, and a lock on a file without a name holds nothing.
bool StillNamed(int fd, const std::string& path) {
  struct stat held {
  }, named{};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

namespace device {

// Extension and number make one signed 32-bit serial: an extension of 32768 or more prints with a
// minus sign, as the controller's own tools name the unit.
std::int32_t SerialNumberOf(std::uint16_t extension, std::uint16_t number) {
  return static_cast<std::int32_t>(std::uint32_t{extension} << 16 | number);
}

std::int32_t UnitSerialNumber(UnitRecords& records) {
  return SerialNumberOf(InfoWord(records, "productSerialExt"),
                        InfoWord(records, "productSerialNum"));
}

std::int32_t UnitSerialNumber() {
  return UnitSerialNumber(ProgramRecords());
}

// Several links send at once, each holding its own unit's files.
BackupHold HoldUnitBackups(UnitLink& unit, UnitRecords& records) {
  ReleaseUnitBackups(unit);
  const std::string folder = MadeBackupFolder(unit);
  if (folder.empty()) return BackupHold::Failed;
  char name[32];
  std::snprintf(name, sizeof name, "SN%09d.lock", UnitSerialNumber(records));
  const std::string path = folder + name;
  for (;;) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return BackupHold::Failed;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const bool busy = errno == EWOULDBLOCK;
      ::close(fd);
      return busy ? BackupHold::HeldElsewhere : BackupHold::Failed;
    }
    if (StillNamed(fd, path)) {
      unit.heldLock = fd;
      unit.heldLockPath = path;
      return BackupHold::Held;
    }
    ::close(fd);
  }
}

void ReleaseUnitBackups(UnitLink& unit) {
  if (unit.heldLock < 0) return;
  // Removed while still locked: whoever opened it meanwhile finds it gone and makes a new one.
  ::unlink(unit.heldLockPath.c_str());
  ::close(unit.heldLock);
  unit.heldLock = -1;
}

void ReleaseUnitBackups() {
  ReleaseUnitBackups(ProgramLink());
}

bool BackupPathCreate(const UnitLink& unit, UnitRecords& records, std::uint16_t area, char* path) {
  BackupArea backup;
  if (!BackupOfArea(records, area, &backup)) return false;
  std::string full = BackupFolder(unit);
  if (full.empty()) return false;
  if (!IsSeparator(full.back())) full += '/';
  char name[32];
  std::snprintf(name, sizeof name, backup.nameFormat, UnitSerialNumber(records));
  full += name;
  // A folder too long for the path refuses it rather than cutting it short.
  if (full.size() >= BACKUP_PATH_SIZE) return false;
  std::memcpy(path, full.c_str(), full.size() + 1);
  return true;
}

bool BackupFileSave(const UnitLink& unit, UnitRecords& records, std::uint16_t area, char* path) {
  BackupArea backup;
  if (!BackupOfArea(records, area, &backup) || !BackupPathCreate(unit, records, area, path))
    return false;
  MadeBackupFolder(unit);
  return ReplaceRegularFile(path, backup.copy, backup.length);
}

bool BackupFileLoad(const UnitLink& unit, UnitRecords& records, std::uint16_t area, char* path) {
  BackupArea backup;
  if (!BackupOfArea(records, area, &backup) || !BackupPathCreate(unit, records, area, path))
    return false;
  return ReadRegularFileBytes(path, backup.copy, backup.length);
}

}  // namespace device

bool BackupPathCreate(std::uint16_t area, char* path) {
  return device::BackupPathCreate(device::ProgramLink(), ProgramRecords(), area, path);
}

bool BackupFileSave(std::uint16_t area, char* path) {
  return device::BackupFileSave(device::ProgramLink(), ProgramRecords(), area, path);
}

bool BackupFileLoad(std::uint16_t area, char* path) {
  return device::BackupFileLoad(device::ProgramLink(), ProgramRecords(), area, path);
}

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

bool BackupOfArea(std::uint16_t area, BackupArea* backup) {
  switch (area) {
    case AREA_PARAM:
      *backup = {"P_SN%09d.tmp", bakParam, PARAM_RECORD_SIZE};
      return true;
    case AREA_CALIB:
      *backup = {"C_SN%09d.tmp", bakCalib, CALIB_RECORD_SIZE};
      return true;
    default:
      return false;
  }
}

std::string NoFolder() {
  return "";
}

// Per thread, as the link it serves.
thread_local device::BackupFolderFn folderSource = NoFolder;

std::uint16_t InfoWord(std::string_view field) {
  return GetWordLE(FieldOf(ParTable[RowOfField(field)]));
}

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// The folder with its separator, made if it does not exist yet: the user's data folder may not
// hold it before the first backup.
std::string MadeBackupFolder() {
  std::string folder = folderSource();
  if (folder.empty()) return folder;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!IsSeparator(folder.back())) folder += '/';
  return folder;
}

// The hold of the send under way on this thread's link: several links send at once, each
// holding its own unit's files.
thread_local int heldLock = -1;
thread_local std::string heldLockPath;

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

void SetBackupFolderSource(BackupFolderFn folder) {
  folderSource = folder != nullptr ? folder : NoFolder;
}

// Extension and number make one signed 32-bit serial: an extension of 32768 or more prints with a
// minus sign, as the controller's own tools name the unit.
std::int32_t SerialNumberOf(std::uint16_t extension, std::uint16_t number) {
  return static_cast<std::int32_t>(std::uint32_t{extension} << 16 | number);
}

std::int32_t UnitSerialNumber() {
  return SerialNumberOf(InfoWord("productSerialExt"), InfoWord("productSerialNum"));
}

BackupHold HoldUnitBackups() {
  ReleaseUnitBackups();
  const std::string folder = MadeBackupFolder();
  if (folder.empty()) return BackupHold::Failed;
  char name[32];
  std::snprintf(name, sizeof name, "SN%09d.lock", UnitSerialNumber());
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
      heldLock = fd;
      heldLockPath = path;
      return BackupHold::Held;
    }
    ::close(fd);
  }
}

void ReleaseUnitBackups() {
  if (heldLock < 0) return;
  // Removed while still locked: whoever opened it meanwhile finds it gone and makes a new one.
  ::unlink(heldLockPath.c_str());
  ::close(heldLock);
  heldLock = -1;
}

}  // namespace device

bool BackupPathCreate(std::uint16_t area, char* path) {
  BackupArea backup;
  if (!BackupOfArea(area, &backup)) return false;
  std::string full = folderSource();
  if (full.empty()) return false;
  if (!IsSeparator(full.back())) full += '/';
  char name[32];
  std::snprintf(name, sizeof name, backup.nameFormat, device::UnitSerialNumber());
  full += name;
  // A folder too long for the path refuses it rather than cutting it short.
  if (full.size() >= BACKUP_PATH_SIZE) return false;
  std::memcpy(path, full.c_str(), full.size() + 1);
  return true;
}

bool BackupFileSave(std::uint16_t area, char* path) {
  BackupArea backup;
  if (!BackupOfArea(area, &backup) || !BackupPathCreate(area, path)) return false;
  MadeBackupFolder();
  return device::ReplaceRegularFile(path, backup.copy, backup.length);
}

bool BackupFileLoad(std::uint16_t area, char* path) {
  BackupArea backup;
  if (!BackupOfArea(area, &backup) || !BackupPathCreate(area, path)) return false;
  return device::ReadRegularFileBytes(path, backup.copy, backup.length);
}

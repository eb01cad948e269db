#include "device/backup_files.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/par_table.h"
#include "core/records.h"
#include "device/files.h"
#include "screen.h"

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

std::uint16_t InfoWord(int control) {
  return GetWordLE(FieldOf(ParTable[RowOfControl(control)]));
}

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

}  // namespace

namespace device {

void SetBackupFolderSource(BackupFolderFn folder) {
  folderSource = folder != nullptr ? folder : NoFolder;
}

// Extension and number make one signed 32-bit serial: an extension of 32768 or more prints with a
// minus sign, as the controller's own tools name the unit.
std::int32_t UnitSerialNumber() {
  const std::uint32_t ext = InfoWord(ParamCtl::NUMproductSerialExt);
  const std::uint32_t num = InfoWord(ParamCtl::NUMproductSerialNum);
  return static_cast<std::int32_t>(ext << 16 | num);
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
  // The folder is made on the first backup: the user's data folder may not hold it yet.
  std::error_code error;
  std::filesystem::create_directories(folderSource(), error);
  return device::ReplaceRegularFile(path, backup.copy, backup.length);
}

bool BackupFileLoad(std::uint16_t area, char* path) {
  BackupArea backup;
  if (!BackupOfArea(area, &backup) || !BackupPathCreate(area, path)) return false;
  return device::ReadRegularFileBytes(path, backup.copy, backup.length);
}

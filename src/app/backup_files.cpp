// Backup files of the controller's PARAM and CALIB areas, kept under <project dir>/dati while a
// send with bypass flags is under way, named by the unit's serial number.
#include "app/backup_files.h"

#include <cstdio>
#include <cstring>

#include "app/transfer.h"
#include "core/par_table.h"
#include "core/records.h"
#include "platform/ui.h"
#include "screen.h"

namespace {

constexpr const char* kBackupFolder = "dati";
// Wider than any path we accept, so that a project folder too long for a backup path is seen as
// too long instead of being cut silently.
constexpr std::size_t kDirBufferSize = 4096;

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

std::uint16_t InfoWord(int control) {
  return GetWordLE(FieldOf(ParTable[RowOfControl(control)]));
}

// Extension and number make one signed 32-bit serial: an extension of 32768 or more prints with a
// minus sign, as the controller's own tools name the unit.
std::int32_t SerialNumber() {
  const std::uint32_t ext = InfoWord(ParamCtl::NUMproductSerialExt);
  const std::uint32_t num = InfoWord(ParamCtl::NUMproductSerialNum);
  return static_cast<std::int32_t>(ext << 16 | num);
}

}  // namespace

bool BackupPathCreate(std::uint16_t area, char* path) {
  BackupArea backup;
  if (!BackupOfArea(area, &backup)) return false;
  char dir[kDirBufferSize];
  if (ui::GetProjectDir(dir, sizeof dir) < 0 || std::strlen(dir) + 1 >= sizeof dir) return false;
  char folder[kDirBufferSize];
  if (ui::MakePathname(dir, kBackupFolder, folder, sizeof folder) < 0) return false;
  char name[32];
  std::snprintf(name, sizeof name, backup.nameFormat, SerialNumber());
  char full[BACKUP_PATH_SIZE];
  if (ui::MakePathname(folder, name, full, sizeof full) < 0) return false;
  std::memcpy(path, full, std::strlen(full) + 1);
  return true;
}

bool BackupFileSave(std::uint16_t area, char* path) {
  BackupArea backup;
  if (!BackupOfArea(area, &backup) || !BackupPathCreate(area, path)) return false;
  return ui::ArrayToFile(path, backup.copy, backup.length) == 0;
}

bool BackupFileLoad(std::uint16_t area, char* path) {
  BackupArea backup;
  if (!BackupOfArea(area, &backup) || !BackupPathCreate(area, path)) return false;
  return ui::FileToArray(path, backup.copy, backup.length) == 0;
}

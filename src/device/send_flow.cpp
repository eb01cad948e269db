#include "device/send_flow.h"

#include "core/bypass_mask.h"
#include "core/records.h"
#include "device/backup_files.h"
#include "device/block_transfer.h"
#include "device/file_bytes.h"
#include "device/open_link.h"

namespace device {
namespace {

bool BackupCopyOfAreaSound(std::uint16_t area) {
  return area == AREA_PARAM ? RecordCheckSumValid(bakParam, PARAM_RECORD_SIZE)
                            : RecordCheckSumValid(bakCalib, CALIB_RECORD_SIZE);
}

bool ReadInfoForSerial() {
  return ReadArea(AREA_INFO, false);
}

// Per thread, as the send it tells about.
thread_local bool heldByAnother = false;

// After the INFO read: the serial names the backup files to hold.
bool HoldBackups() {
  const BackupHold hold = HoldUnitBackups();
  heldByAnother = hold == BackupHold::HeldElsewhere;
  return hold == BackupHold::Held;
}

// The controller's area is damaged or unreadable: a backup file of this unit may stand in for it.
bool UseBackupFile(std::uint16_t area, char* path, UseBackupFn useBackup) {
  if (!ReadInfoForSerial() || !HoldBackups()) return false;
  if (!BackupFileLoad(area, path) || !BackupCopyOfAreaSound(area)) return false;
  return useBackup != nullptr && useBackup(area);
}

bool SecureWithBackup(std::uint16_t area, char* path, UseBackupFn useBackup) {
  if (ReadArea(area, true) && BackupCopyOfAreaSound(area)) {
    return ReadInfoForSerial() && HoldBackups() && BackupFileSave(area, path);
  }
  return UseBackupFile(area, path, useBackup);
}

SendOutcome WriteWithByPass(std::uint16_t area, bool bypass, const char* path,
                            const char* configName) {
  if (bypass && !CheckByPass(area)) return SendOutcome::None;
  if (!fCommOpen) return SendOutcome::Error;
  if (!WriteArea(area, configName)) return SendOutcome::Error;
  if (bypass) RemoveRegularFile(path);  // not examined
  return SendOutcome::Done;
}

}  // namespace

bool BackupsHeldByAnotherSend() {
  return heldByAnother;
}

bool SecureControllerArea(std::uint16_t area, bool bypass, char* path, UseBackupFn useBackup) {
  heldByAnother = false;
  if (area != AREA_PARAM && area != AREA_CALIB) return false;
  if (!fCommOpen) return false;
  if (!bypass) return true;
  const bool secured = SecureWithBackup(area, path, useBackup);
  if (!secured) ReleaseUnitBackups();
  return secured;
}

SendOutcome SendWithByPass(std::uint16_t area, bool bypass, const char* path,
                           const char* configName) {
  const SendOutcome outcome = WriteWithByPass(area, bypass, path, configName);
  ReleaseUnitBackups();
  return outcome;
}

}  // namespace device

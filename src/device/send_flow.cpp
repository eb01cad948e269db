/*
 * Sends PARAM or CALIB in two phases. SecureControllerArea reads the controller's area into the
 * records' backup copy and saves it to a held backup file, or takes an earlier backup file
 * instead. SendWithByPass then writes the area and removes that file. Held backups are released
 * when the first phase fails, otherwise after the second. The overloads without a link run on
 * ProgramLink and ProgramRecords.
 */
#include "device/send_flow.h"

#include "core/bypass_mask.h"
#include "core/records.h"
#include "device/backup_files.h"
#include "device/block_transfer.h"
#include "device/file_bytes.h"
#include "device/open_link.h"

namespace device {
namespace {

bool BackupCopyOfAreaSound(const UnitRecords& records, std::uint16_t area) {
  // Checks the backup copy, not the live record. Any area other than PARAM is checked as CALIB,
  // which is correct because only those two areas get past the guard in SecureControllerArea.
  return area == AREA_PARAM ? RecordCheckSumValid(records.bakParam, PARAM_RECORD_SIZE)
                            : RecordCheckSumValid(records.bakCalib, CALIB_RECORD_SIZE);
}

bool ReadInfoForSerial(UnitLink& unit, UnitRecords& records) {
  return ReadArea(unit, records, AREA_INFO, false);
}

// After the INFO read: the serial names the backup files to hold.
bool HoldBackups(UnitLink& unit, UnitRecords& records) {
  const BackupHold hold = HoldUnitBackups(unit, records);
  // Set on every outcome, so a later BackupsHeldByAnotherSend can tell a refusal by another send
  // apart from other failures.
  unit.heldByAnother = hold == BackupHold::HeldElsewhere;
  return hold == BackupHold::Held;
}

// The controller's area is damaged or unreadable: a backup file of this unit may stand in for it.
bool UseBackupFile(UnitLink& unit, UnitRecords& records, std::uint16_t area, char* path) {
  if (!ReadInfoForSerial(unit, records) || !HoldBackups(unit, records)) return false;
  if (!BackupFileLoad(unit, records, area, path) || !BackupCopyOfAreaSound(records, area))
    return false;
  // An empty useBackup hook counts as a refusal.
  return unit.hooks.useBackup && unit.hooks.useBackup(area);
}

bool SecureWithBackup(UnitLink& unit, UnitRecords& records, std::uint16_t area, char* path) {
  if (ReadArea(unit, records, area, true) && BackupCopyOfAreaSound(records, area)) {
    // The serial is read, and the files held, only after the area reads back sound; a failure here
    // returns false without trying the backup file.
    return ReadInfoForSerial(unit, records) && HoldBackups(unit, records) &&
           BackupFileSave(unit, records, area, path);
  }
  return UseBackupFile(unit, records, area, path);
}

SendOutcome WriteWithByPass(UnitLink& unit, UnitRecords& records, std::uint16_t area, bool bypass,
                            const char* path, const char* configName) {
  if (bypass && !CheckByPass(records, area)) return SendOutcome::None;
  if (!unit.open) return SendOutcome::Error;
  // The backup file is removed only after this write succeeds, so a failed write leaves it in
  // place.
  if (!WriteArea(unit, records, area, configName)) return SendOutcome::Error;
  if (bypass) RemoveRegularFile(path);  // not examined
  return SendOutcome::Done;
}

}  // namespace

bool BackupsHeldByAnotherSend(const UnitLink& unit) {
  return unit.heldByAnother;
}

bool SecureControllerArea(UnitLink& unit, UnitRecords& records, std::uint16_t area, bool bypass,
                          char* path) {
  // Cleared first so the flag describes only this call.
  unit.heldByAnother = false;
  if (area != AREA_PARAM && area != AREA_CALIB) return false;
  if (!unit.open) return false;
  if (!bypass) return true;
  const bool secured = SecureWithBackup(unit, records, area, path);
  // Released here because a refused send never reaches SendWithByPass, which releases otherwise.
  if (!secured) ReleaseUnitBackups(unit);
  return secured;
}

SendOutcome SendWithByPass(UnitLink& unit, UnitRecords& records, std::uint16_t area, bool bypass,
                           const char* path, const char* configName) {
  const SendOutcome outcome = WriteWithByPass(unit, records, area, bypass, path, configName);
  ReleaseUnitBackups(unit);
  return outcome;
}

bool SecureControllerArea(std::uint16_t area, bool bypass, char* path) {
  return SecureControllerArea(ProgramLink(), ProgramRecords(), area, bypass, path);
}

bool BackupsHeldByAnotherSend() {
  return BackupsHeldByAnotherSend(ProgramLink());
}

SendOutcome SendWithByPass(std::uint16_t area, bool bypass, const char* path,
                           const char* configName) {
  return SendWithByPass(ProgramLink(), ProgramRecords(), area, bypass, path, configName);
}

}  // namespace device

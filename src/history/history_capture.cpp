#include "history/history_capture.h"

#include <fstream>
#include <iterator>

#include "core/live_records.h"
#include "core/records.h"
#include "device/backup_files.h"
#include "device/controller_checks.h"
#include "history/history_recorder.h"

namespace history {

UnitIdentity UnitOnLink(const UnitRecords& records, const std::string& version,
                        const std::string& dataSetName) {
  const InfoDataRecord& info = records.infoData;
  UnitIdentity unit;
  unit.serial = device::SerialNumberOf(info.productSerialExt(), info.productSerialNum());
  unit.productCode = info.productCode();
  unit.firmwareCode = info.firmwareCode();
  unit.firmwareVersion = version;
  char revision[REVISION_TEXT_SIZE] = "";
  CheckRevision(info, revision);  // formats the record already read; no exchange
  unit.firmwareRevision = revision;
  unit.dataSetName = dataSetName;
  return unit;
}

UnitIdentity UnitOnLink(const std::string& version, const std::string& dataSetName) {
  return UnitOnLink(ProgramRecords(), version, dataSetName);
}

Entry NewEntry(const UnitIdentity& unit, const char* action, bool done,
               const std::string& failureText, const std::string& cause) {
  Entry entry;
  entry.id = NewEntryId();
  entry.timeMs = NowMs();
  entry.unit = unit;
  entry.action = action;
  entry.outcome = done ? OUTCOME_DONE : failureText;
  entry.cause = done ? "" : cause;
  entry.host = HostName();
  entry.user = UserName();
  return entry;
}

Bytes BytesOf(const std::uint8_t* data, std::size_t size) {
  return Bytes(data, data + size);
}

void TakeArea(Entry& entry, const UnitRecords& records, std::uint16_t area) {
  if (area == AREA_PARAM) entry.param = BytesOf(records.param, sizeof records.param);
  if (area == AREA_CALIB) entry.calib = BytesOf(records.calib, sizeof records.calib);
  if (area == AREA_INFO) entry.info = BytesOf(records.info, sizeof records.info);
}

void TakeMask(Entry& entry, const UnitRecords& records) {
  entry.mask = BytesOf(records.mask, sizeof records.mask);
}

void TakeArea(Entry& entry, std::uint16_t area) {
  TakeArea(entry, ProgramRecords(), area);
}

void TakeMask(Entry& entry) {
  TakeMask(entry, ProgramRecords());
}

void TakeBefore(Entry& entry, const UnitRecords& records, std::uint16_t area, bool fromBackup) {
  if (area != AREA_PARAM && area != AREA_CALIB) return;
  Bytes& before = area == AREA_PARAM ? entry.beforeParam : entry.beforeCalib;
  if (fromBackup) {
    before = area == AREA_PARAM ? BytesOf(records.bakParam, sizeof records.bakParam)
                                : BytesOf(records.bakCalib, sizeof records.bakCalib);
    entry.beforeSource = BEFORE_BACKUP;
  } else if (const auto last = LastReadOf(entry.unit.serial, area)) {
    before = area == AREA_PARAM ? last->param : last->calib;
    entry.beforeSource = BEFORE_LAST_READ;
    entry.beforeEntry = last->id;
  }
}

void TakeBefore(Entry& entry, std::uint16_t area, bool fromBackup) {
  TakeBefore(entry, ProgramRecords(), area, fromBackup);
}

void TakeParFile(Entry& entry, const std::string& path) {
  entry.prdPath = path;
  std::ifstream in(path, std::ios::binary);
  if (in) entry.prdFile.assign(std::istreambuf_iterator<char>(in), {});
}

}  // namespace history

/*
 * Fills history entries from the program-wide state. Identity fields come from InfoData, area
 * records from ParamRecord, CalibRecord, InfoRecord and ByPassMask. Before-send copies come from
 * the backup copies or from the unit's last read in the history. Each Take function overwrites
 * only the entry members it names.
 */
#include "history/history_capture.h"

#include <fstream>
#include <iterator>

#include "core/live_records.h"
#include "core/records.h"
#include "device/backup_files.h"
#include "device/controller_checks.h"
#include "history/history_recorder.h"

namespace history {

UnitIdentity UnitOnLink(const std::string& version, const std::string& dataSetName) {
  UnitIdentity unit;
  unit.serial = device::SerialNumberOf(InfoData.productSerialExt(), InfoData.productSerialNum());
  unit.productCode = InfoData.productCode();
  unit.firmwareCode = InfoData.firmwareCode();
  unit.firmwareVersion = version;
  char revision[REVISION_TEXT_SIZE] = "";
  CheckRevision(revision);  // formats the record already read; no exchange
  unit.firmwareRevision = revision;
  unit.dataSetName = dataSetName;
  return unit;
}

Entry NewEntry(const UnitIdentity& unit, const char* action, bool done,
               const std::string& failureText, const std::string& cause) {
  Entry entry;
  entry.id = NewEntryId();
  entry.timeMs = NowMs();
  entry.unit = unit;
  entry.action = action;
  // A successful action keeps no cause; a failed one records the text shown as its outcome.
  entry.outcome = done ? OUTCOME_DONE : failureText;
  entry.cause = done ? "" : cause;
  entry.host = HostName();
  entry.user = UserName();
  return entry;
}

Bytes BytesOf(const std::uint8_t* data, std::size_t size) {
  return Bytes(data, data + size);
}

void TakeArea(Entry& entry, std::uint16_t area) {
  if (area == AREA_PARAM) entry.param = BytesOf(ParamRecord, sizeof ParamRecord);
  if (area == AREA_CALIB) entry.calib = BytesOf(CalibRecord, sizeof CalibRecord);
  if (area == AREA_INFO) entry.info = BytesOf(InfoRecord, sizeof InfoRecord);
}

void TakeMask(Entry& entry) {
  entry.mask = BytesOf(ByPassMask, sizeof ByPassMask);
}

void TakeBefore(Entry& entry, std::uint16_t area, bool fromBackup) {
  // INFO or any other area gets no before side.
  if (area != AREA_PARAM && area != AREA_CALIB) return;
  Bytes& before = area == AREA_PARAM ? entry.beforeParam : entry.beforeCalib;
  if (fromBackup) {
    before = area == AREA_PARAM ? BytesOf(bakParam, sizeof bakParam)
                                : BytesOf(bakCalib, sizeof bakCalib);
    entry.beforeSource = BEFORE_BACKUP;
  } else if (const auto last = LastReadOf(entry.unit.serial, area)) {
    before = area == AREA_PARAM ? last->param : last->calib;
    entry.beforeSource = BEFORE_LAST_READ;
    entry.beforeEntry = last->id;
  }
}

void TakeParFile(Entry& entry, const std::string& path) {
  entry.prdPath = path;
  std::ifstream in(path, std::ios::binary);
  // prdPath is kept even when the file cannot be opened, leaving prdFile empty.
  if (in) entry.prdFile.assign(std::istreambuf_iterator<char>(in), {});
}

}  // namespace history

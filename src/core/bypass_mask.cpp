/*
 * Works on a record set's bypass mask, whose bytes are indexed by descriptor row. RowsOfArea
 * supplies the row range, backup copy, record and mask of PARAM or CALIB, and each public function
 * walks that range. ActiveByPass only reads the mask. CheckByPass copies each flagged,
 * bypass-enabled field from the backup into the record, then recomputes the checksums with
 * UpdateCheckSums. The overloads without a record set use ProgramRecords().
 */
#include "core/bypass_mask.h"

#include <cstring>

#include "core/par_table.h"
#include "core/records.h"
#include "core/unit_records.h"

namespace {

// Only these leading mask bytes are cleared, so the bytes after them are never touched.
constexpr std::size_t kMaskFlags = 128;

struct AreaRows {
  int first, last;
  const std::uint8_t* backup;
  std::uint8_t* record;
  const std::uint8_t* mask;
};

// The descriptor rows of a sendable area, with its backup copy, record and mask; false for any
// other.
bool RowsOfArea(UnitRecords& records, std::uint16_t area, AreaRows* rows) {
  switch (area) {
    case AREA_PARAM:
      *rows = {PARAM_FIRST_ROW, PARAM_LAST_ROW, records.bakParam, records.param, records.mask};
      return true;
    case AREA_CALIB:
      *rows = {CALIB_FIRST_ROW, CALIB_LAST_ROW, records.bakCalib, records.calib, records.mask};
      return true;
    default:
      return false;
  }
}

}  // namespace

bool ActiveByPass(UnitRecords& records, std::uint16_t area) {
  AreaRows rows;
  if (!RowsOfArea(records, area, &rows)) return false;
  for (int i = rows.first; i <= rows.last; ++i) {
    if (rows.mask[i] != 0) return true;
  }
  return false;
}

bool ActiveByPass(std::uint16_t area) {
  return ActiveByPass(ProgramRecords(), area);
}

bool CheckByPass(UnitRecords& records, std::uint16_t area) {
  AreaRows rows;
  if (!RowsOfArea(records, area, &rows)) return false;
  for (int i = rows.first; i <= rows.last; ++i) {
    const ParDescriptor& row = ParTable[i];
    // A mask byte set on a row whose descriptor disallows bypass is skipped here, though
    // ActiveByPass still counts it as active.
    if (!row.byPassEnabled || rows.mask[i] == 0) continue;
    std::memcpy(rows.record + row.offset, rows.backup + row.offset, FieldBytes(row));
  }
  UpdateCheckSums(records);
  return true;
}

bool CheckByPass(std::uint16_t area) {
  return CheckByPass(ProgramRecords(), area);
}

void ClearByPassFlags(UnitRecords& records) {
  std::memset(records.mask, 0, kMaskFlags);
}

void DeleteByPass() {
  ClearByPassFlags(ProgramRecords());
  std::memset(refByPass, 0, kMaskFlags);
}

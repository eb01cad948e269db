#include "core/bypass_mask.h"

#include <cstring>

#include "core/par_table.h"
#include "core/records.h"

namespace {

constexpr std::size_t kMaskFlags = 128;

struct AreaRows {
  int first, last;
  const std::uint8_t* backup;
  std::uint8_t* record;
};

// The descriptor rows of a sendable area, with its backup copy and record; false for any other.
bool RowsOfArea(std::uint16_t area, AreaRows* rows) {
  switch (area) {
    case AREA_PARAM:
      *rows = {PARAM_FIRST_ROW, PARAM_LAST_ROW, bakParam, ParamRecord};
      return true;
    case AREA_CALIB:
      *rows = {CALIB_FIRST_ROW, CALIB_LAST_ROW, bakCalib, CalibRecord};
      return true;
    default:
      return false;
  }
}

}  // namespace

bool ActiveByPass(std::uint16_t area) {
  AreaRows rows;
  if (!RowsOfArea(area, &rows)) return false;
  for (int i = rows.first; i <= rows.last; ++i) {
    if (ByPassMask[i] != 0) return true;
  }
  return false;
}

bool CheckByPass(std::uint16_t area) {
  AreaRows rows;
  if (!RowsOfArea(area, &rows)) return false;
  for (int i = rows.first; i <= rows.last; ++i) {
    const ParDescriptor& row = ParTable[i];
    if (!row.byPassEnabled || ByPassMask[i] == 0) continue;
    std::memcpy(rows.record + row.offset, rows.backup + row.offset, FieldBytes(row));
  }
  UpdateCheckSums();
  return true;
}

void DeleteByPass() {
  std::memset(ByPassMask, 0, kMaskFlags);
  std::memset(refByPass, 0, kMaskFlags);
}

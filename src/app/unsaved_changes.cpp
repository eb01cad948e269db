/*
 * Compares the live records and bypass mask byte by byte with their reference copies and, when
 * either differs, asks the operator whether to leave without saving.
 */
#include "app/unsaved_changes.h"

#include <cstring>

#include "core/records.h"
#include "platform/ui.h"

bool ParDataChanged() {
  return std::memcmp(ParamRecord, refParam, PARAM_RECORD_SIZE) != 0 ||
         std::memcmp(CalibRecord, refCalib, CALIB_RECORD_SIZE) != 0;
}

bool ByPassChanged() {
  return std::memcmp(ByPassMask, refByPass, BYPASS_MASK_SIZE) != 0;
}

bool DiscardNewData() {
  const bool data = ParDataChanged();
  const bool mask = ByPassChanged();
  if (!data && !mask) return true;
  // The title names what changed: the data alone, the mask alone, or both.
  const char* title = !mask   ? "Updated parameters data!"
                      : !data ? "Updated parameters bypass mask!"
                              : "Updated parameters data and bypass mask!";
  return platform::ConfirmPopup(title, "Exit without saving changes?") == 1;
}

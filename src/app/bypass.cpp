#include "app/bypass.h"

#include "app/field_controls.h"
#include "app/field_view.h"
#include "app/param_panel.h"
#include "core/par_table.h"
#include "core/records.h"

bool ToggleByPass(int control) {
  const int i = RowOfControl(control);
  if (i < 0) return false;
  const ParDescriptor& row = ParTable[i];
  if (!row.byPassEnabled) return false;
  ByPassMask[i] = ByPassMask[i] ? 0 : 1;
  // The mark is a colour: told in words too, to a screen reader and to whoever does not know
  // what the colour means.
  ShowFieldDetails(i);
  return SetByPassColor(ByPassMask[i], ControlOf(row), row.count, row.kind);
}

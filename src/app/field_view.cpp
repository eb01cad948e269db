// The PARAM panel's words on each field and its choice of fields shown.
#include "app/field_view.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "app/field_controls.h"
#include "app/panel_handles.h"
#include "core/field_details.h"
#include "core/form_fields.h"
#include "core/par_table.h"
#include "core/records.h"
#include "platform/ui.h"
#include "screen.h"

namespace {

std::bitset<PAR_TABLE_ROWS> shown = std::bitset<PAR_TABLE_ROWS>().set();
int shownOn = -1;  // the panel `shown` was applied to

// What a row's words were last made from, and the panel they were given to. The words follow only
// the field's bytes and its flag, and making them is most of what showing a record costs: a
// field read again unchanged keeps them.
struct Told {
  int panel = -1;
  std::uint8_t flag = 0;
  std::vector<std::uint8_t> bytes;
};
std::array<Told, PAR_TABLE_ROWS> told;

int ChosenView() {
  int view = VIEW_ALL;
  platform::GetCtrlVal(hParamPanel, ParamCtl::RINGshowFields, &view);  // all, if unreadable
  return view;
}

// A checksum word is worked out, never set: it has no default of its own to differ from.
bool InView(int view, int r) {
  const ParDescriptor& row = ParTable[r];
  switch (view) {
    case VIEW_DIFFERING:
      return !IsCheckSumRow(r) && DiffersFromDefault(row, RecordOfArea(row.area));
    case VIEW_BYPASSED:
      return ByPassMask[r] != 0;
    default:
      return true;
  }
}

}  // namespace

std::string FieldDetailsOf(int row) {
  const ParDescriptor& descriptor = ParTable[row];
  return FieldDetails(row, FindFormField(FormId::Param, descriptor.field),
                      RecordOfArea(descriptor.area), ByPassMask[row]);
}

void ShowFieldDetails(int row) {
  const ParDescriptor& descriptor = ParTable[row];
  const std::uint8_t* field = RecordOfArea(descriptor.area) + descriptor.offset;
  Told& last = told[static_cast<std::size_t>(row)];
  const bool same =
      last.panel == hParamPanel && last.flag == ByPassMask[row] &&
      std::equal(last.bytes.begin(), last.bytes.end(), field, field + FieldBytes(descriptor));
  if (same) return;
  platform::SetCtrlAttribute(hParamPanel, ControlOf(descriptor), platform::ATTR_TOOLTIP_TEXT,
                             FieldDetailsOf(row).c_str());  // not examined: words only
  last = {hParamPanel, ByPassMask[row], {field, field + FieldBytes(descriptor)}};
}

bool ApplyFieldView() {
  const int view = ChosenView();
  const std::bitset<PAR_TABLE_ROWS> before = shown;
  for (int r = 0; r < PAR_TABLE_ROWS; ++r) shown[r] = InView(view, r);
  if (shown == before && shownOn == hParamPanel) return false;
  shownOn = hParamPanel;
  for (int r = 0; r < PAR_TABLE_ROWS; ++r) {
    platform::SetCtrlAttribute(hParamPanel, ControlOf(ParTable[r]), platform::ATTR_VISIBLE,
                               shown[r] ? 1 : 0);
  }
  platform::FitGroupsToControls(hParamPanel);
  return true;
}

bool FieldShown(int row) {
  return shown[row];
}

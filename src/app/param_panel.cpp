// The binding between the PARAM, CALIB and INFO records and the PARAM panel. Every walk is
// driven by ParTable; the only controls named here are the six command buttons.
#include "app/param_panel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/field_controls.h"
#include "app/field_search.h"
#include "app/field_view.h"
#include "app/panel_handles.h"
#include "core/par_table.h"
#include "core/records.h"
#include "platform/ui.h"
#include "screen.h"

namespace {

constexpr int kDisplayClasses = 5;
// Colours of a row that is not bypassed, as the panel resource draws it, and of a bypassed row.
int DefBkgColor[kDisplayClasses];
int ByPassColor[kDisplayClasses];

// The longest table of the descriptor table has 128 elements; a count byte cannot exceed 255.
constexpr int kMaxElements = 255;

int ClassIndex(DisplayClass cls) {
  return static_cast<int>(cls);
}

DisplayClass ClassOfKind(std::uint8_t kind, std::uint8_t count) {
  ParDescriptor row{};
  row.kind = static_cast<ParKind>(kind);
  row.count = count;
  return DisplayClassOf(row);
}

platform::Rect CellsOf(const ParDescriptor& row) {
  return platform::MakeRect(1, 1, row.count, 1);
}

// Reads the colour of the first row of `cls`, the way that class draws its background.
bool ReadClassColor(DisplayClass cls) {
  for (const ParDescriptor& row : ParTable) {
    if (DisplayClassOf(row) != cls) continue;
    int* color = &DefBkgColor[ClassIndex(cls)];
    switch (cls) {
      case DisplayClass::Toggle:
        return platform::GetCtrlAttribute(hParamPanel, ControlOf(row), platform::ATTR_OFF_COLOR,
                                          color) >= 0;
      case DisplayClass::Table:
        return platform::GetTableCellAttribute(hParamPanel, ControlOf(row),
                                               platform::MakePoint(1, 1),
                                               platform::ATTR_TEXT_BGCOLOR, color) >= 0;
      default:
        return platform::GetCtrlAttribute(hParamPanel, ControlOf(row), platform::ATTR_TEXT_BGCOLOR,
                                          color) >= 0;
    }
  }
  return true;
}

bool FormatString(const ParDescriptor& row) {
  const int n = row.count == 0 ? 1 : row.count;
  return platform::SetCtrlAttribute(hParamPanel, ControlOf(row), platform::ATTR_MAX_ENTRY_LENGTH,
                                    n) >= 0 &&
         platform::SetCtrlAttribute(hParamPanel, ControlOf(row), platform::ATTR_MAX_ENTRY_CHARS,
                                    n) >= 0;
}

bool FormatScalar(const ParDescriptor& row) {
  const int c = ControlOf(row);
  if (platform::SetCtrlAttribute(hParamPanel, c, platform::ATTR_DATA_TYPE, platform::VAL_DOUBLE) <
      0)
    return false;
  if (row.kind == PAR_RING) return true;
  return platform::SetCtrlAttribute(hParamPanel, c, platform::ATTR_FORMAT,
                                    platform::VAL_FLOATING_PT_FORMAT) >= 0 &&
         platform::SetCtrlAttribute(hParamPanel, c, platform::ATTR_PRECISION, row.decimals) >= 0 &&
         platform::SetCtrlAttribute(hParamPanel, c, platform::ATTR_MIN_VALUE, row.min) >= 0 &&
         platform::SetCtrlAttribute(hParamPanel, c, platform::ATTR_MAX_VALUE, row.max) >= 0;
}

bool FormatTable(const ParDescriptor& row) {
  const int c = ControlOf(row);
  int rows = 0;
  platform::GetNumTableRows(hParamPanel, c, &rows);  // only the count is used
  if (rows < row.count) return false;
  if (rows > row.count && platform::DeleteTableRows(hParamPanel, c, row.count + 1, -1) < 0)
    return false;
  const platform::Rect cells = CellsOf(row);
  return platform::SetTableCellRangeAttribute(hParamPanel, c, cells, platform::ATTR_DATA_TYPE,
                                              platform::VAL_DOUBLE) >= 0 &&
         platform::SetTableCellRangeAttribute(hParamPanel, c, cells, platform::ATTR_FORMAT,
                                              platform::VAL_FLOATING_PT_FORMAT) >= 0 &&
         platform::SetTableCellRangeAttribute(hParamPanel, c, cells, platform::ATTR_PRECISION,
                                              row.decimals) >= 0 &&
         platform::SetTableCellRangeAttribute(hParamPanel, c, cells, platform::ATTR_MIN_VALUE,
                                              row.min) >= 0 &&
         platform::SetTableCellRangeAttribute(hParamPanel, c, cells, platform::ATTR_MAX_VALUE,
                                              row.max) >= 0;
}

// A table without a row for each element could show no value of its row: nothing is scattered
// then, rather than a part of the records.
bool TablesHoldTheirRows() {
  for (const ParDescriptor& row : ParTable) {
    if (DisplayClassOf(row) != DisplayClass::Table) continue;
    int rows = 0;
    if (platform::GetNumTableRows(hParamPanel, ControlOf(row), &rows) < 0 || rows != row.count) {
      return false;
    }
  }
  return true;
}

bool FormatRow(const ParDescriptor& row) {
  switch (DisplayClassOf(row)) {
    case DisplayClass::Toggle:
      return true;
    case DisplayClass::String:
      return FormatString(row);
    case DisplayClass::Table:
      return FormatTable(row);
    default:
      return FormatScalar(row);
  }
}

// A string field shows its bytes up to the first zero byte; a one-character field (count 0)
// shows its single byte.
void ScatterString(const ParDescriptor& row) {
  const std::uint8_t* field = FieldOf(row);
  const std::size_t n = row.count == 0 ? 1 : row.count;
  char text[kMaxElements + 1] = {};
  for (std::size_t i = 0; i < n && field[i] != 0; ++i) text[i] = static_cast<char>(field[i]);
  platform::SetCtrlVal(hParamPanel, ControlOf(row), text);  // not examined
}

bool ScatterTable(const ParDescriptor& row) {
  double values[kMaxElements];
  for (int k = 0; k < row.count; ++k) values[k] = StoredToDisplayed(row, k);
  return platform::SetTableCellRangeVals(hParamPanel, ControlOf(row), CellsOf(row), values) >= 0;
}

void UnknownItemLabel(int value, char (&label)[32]) {
  std::snprintf(label, sizeof label, "%d (unknown)", value);
}

// Removes the items that ScatterRing added for bytes no longer shown.
void DropUnknownItems(int control) {
  int count = 0;
  if (platform::GetNumListItems(hParamPanel, control, &count) < 0) return;
  for (int i = count - 1; i >= 0; --i) {
    int value = 0;
    char label[32] = "";
    char unknown[32];
    if (platform::GetValueFromIndex(hParamPanel, control, i, &value) < 0 ||
        platform::GetLabelFromIndex(hParamPanel, control, i, label, sizeof label) < 0) {
      continue;
    }
    UnknownItemLabel(value, unknown);
    if (std::strcmp(label, unknown) == 0) platform::DeleteListItem(hParamPanel, control, i, 1);
  }
}

// A ring byte that matches none of the ring's items (read from a controller or a file) gets an
// item of its own while it is shown, so the panel shows it and the next gather stores the same
// byte again instead of whatever item the ring happened to show.
bool ScatterRing(const ParDescriptor& row) {
  const double value = StoredToDisplayed(row, 0);
  DropUnknownItems(ControlOf(row));
  if (platform::SetCtrlVal(hParamPanel, ControlOf(row), value) >= 0) return true;
  char label[32];
  UnknownItemLabel(static_cast<int>(value), label);
  return platform::InsertListItem(hParamPanel, ControlOf(row), -1, label,
                                  static_cast<int>(value)) >= 0 &&
         platform::SetCtrlVal(hParamPanel, ControlOf(row), value) >= 0;
}

bool ScatterRow(const ParDescriptor& row, std::uint8_t flag) {
  if (row.byPassEnabled && !SetByPassColor(flag, ControlOf(row), row.count, row.kind)) return false;
  switch (DisplayClassOf(row)) {
    case DisplayClass::String:
      ScatterString(row);
      return true;
    case DisplayClass::Toggle:
      return platform::SetCtrlVal(hParamPanel, ControlOf(row), static_cast<int>(FieldOf(row)[0])) >=
             0;
    case DisplayClass::Table:
      return ScatterTable(row);
    case DisplayClass::Ring:
      return ScatterRing(row);
    default:
      return platform::SetCtrlVal(hParamPanel, ControlOf(row), StoredToDisplayed(row, 0)) >= 0;
  }
}

// A text that cannot be read leaves the field as it was rather than taking undefined bytes.
void GatherString(const ParDescriptor& row) {
  char text[kMaxElements + 1] = {};
  if (platform::GetCtrlVal(hParamPanel, ControlOf(row), text, sizeof text) < 0) return;
  std::uint8_t* field = FieldOf(row);
  if (row.count == 0) {
    field[0] = static_cast<std::uint8_t>(text[0]);
    return;
  }
  const std::size_t used = std::min<std::size_t>(std::strlen(text), row.count);
  std::memset(field, 0, row.count);
  std::copy_n(text, used, field);
}

bool GatherRow(const ParDescriptor& row) {
  switch (DisplayClassOf(row)) {
    case DisplayClass::String:
      GatherString(row);
      return true;
    case DisplayClass::Toggle: {
      int value = 0;
      if (platform::GetCtrlVal(hParamPanel, ControlOf(row), &value) < 0) return false;
      FieldOf(row)[0] = static_cast<std::uint8_t>(value & 0xFF);
      return true;
    }
    case DisplayClass::Table: {
      double values[kMaxElements];
      if (platform::GetTableCellRangeVals(hParamPanel, ControlOf(row), CellsOf(row), values) < 0)
        return false;
      for (int k = 0; k < row.count; ++k) DisplayedToStored(row, k, values[k]);
      return true;
    }
    default: {
      double value = 0.0;
      if (platform::GetCtrlVal(hParamPanel, ControlOf(row), &value) < 0) return false;
      DisplayedToStored(row, 0, value);
      return true;
    }
  }
}

}  // namespace

bool InitParPanel(int parent) {
  const int panel = platform::LoadPanel(parent, "screen.uir", screen::PARAM);
  if (panel < 0) return false;
  hParamPanel = panel;
  // The format (rows, precision, ranges) never changes: it is given once, not with every scatter.
  if (!FormatParPanel()) return false;
  if (!ReadDefBkgColor()) return false;
  if (!InitByPassColor()) return false;
  SetVisibleControl();
  InitParData();
  return true;
}

bool ReadDefBkgColor() {
  for (DisplayClass cls : {DisplayClass::Toggle, DisplayClass::Ring, DisplayClass::String,
                           DisplayClass::Table, DisplayClass::Numeric}) {
    if (!ReadClassColor(cls)) return false;
  }
  return true;
}

bool InitByPassColor() {
  struct Made {
    DisplayClass cls;
    int red, green, blue;
  };
  static constexpr Made kColors[] = {
      {DisplayClass::Numeric, 190, 220, 240}, {DisplayClass::Ring, 190, 220, 240},
      {DisplayClass::String, 190, 220, 240},  {DisplayClass::Toggle, 140, 190, 230},
      {DisplayClass::Table, 190, 220, 240},
  };
  for (const Made& made : kColors) {
    const int color = platform::MakeColor(made.red, made.green, made.blue);
    if (color < 0) return false;
    ByPassColor[ClassIndex(made.cls)] = color;
  }
  return true;
}

void SetVisibleControl() {
  for (const ParDescriptor& row : ParTable) {
    if (!row.editable)
      platform::SetCtrlAttribute(hParamPanel, ControlOf(row), platform::ATTR_DIMMED, 1);
  }
  platform::SetCtrlAttribute(hParamPanel, ParamCtl::CBsendCalib, platform::ATTR_VISIBLE, 0);
  platform::SetCtrlAttribute(hParamPanel, ParamCtl::CBsendInfo, platform::ATTR_VISIBLE, 0);
}

bool SetByPassColor(std::uint8_t bypassed, int control, std::uint8_t count, std::uint8_t kind) {
  const DisplayClass cls = ClassOfKind(kind, count);
  const int color = bypassed ? ByPassColor[ClassIndex(cls)] : DefBkgColor[ClassIndex(cls)];
  switch (cls) {
    case DisplayClass::Toggle:
      return platform::SetCtrlAttribute(hParamPanel, control, platform::ATTR_OFF_COLOR, color) >=
                 0 &&
             platform::SetCtrlAttribute(hParamPanel, control, platform::ATTR_ON_COLOR, color) >= 0;
    case DisplayClass::Table:
      return platform::SetTableCellRangeAttribute(hParamPanel, control,
                                                  platform::MakeRect(1, 1, count, 1),
                                                  platform::ATTR_TEXT_BGCOLOR, color) >= 0;
    default:
      return platform::SetCtrlAttribute(hParamPanel, control, platform::ATTR_TEXT_BGCOLOR, color) >=
             0;
  }
}

bool FormatParPanel() {
  for (const ParDescriptor& row : ParTable) {
    if (!FormatRow(row)) return false;
  }
  return true;
}

bool ScatterParPanel() {
  if (!TablesHoldTheirRows()) return false;
  for (int i = 0; i < PAR_TABLE_ROWS; ++i) {
    if (!ScatterRow(ParTable[i], ByPassMask[i])) return false;
    ShowFieldDetails(i);
  }
  if (ApplyFieldView()) FindFieldsAgain();
  return true;
}

bool GatherParPanel() {
  for (const ParDescriptor& row : ParTable) {
    if (!GatherRow(row)) return false;
  }
  UpdateCheckSums();
  return ScatterParPanel();
}

bool GatherAllPanels() {
  return GatherParPanel();
}

bool ScatterAllPanels() {
  return ScatterParPanel();
}

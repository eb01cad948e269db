// The bypass mask, the PARAM panel's events, the dimming of its buttons and the check for
// unsaved changes on leaving.
#include "app/bypass.h"

#include <cstring>

#include "app/com_port.h"
#include "app/compare.h"
#include "app/connection.h"
#include "app/event_pump.h"
#include "app/field_controls.h"
#include "app/field_search.h"
#include "app/panels.h"
#include "app/param_panel.h"
#include "app/send_read_flows.h"
#include "core/par_table.h"
#include "core/records.h"
#include "platform/ui.h"
#include "screen.h"

namespace {

void DoCommit(int control) {
  switch (control) {
    case ParamCtl::CBsendParam:
      DoSendParam();
      break;
    case ParamCtl::CBreadParam:
      DoReadParam();
      break;
    case ParamCtl::CBsendCalib:
      DoSendCalib();
      break;
    case ParamCtl::CBreadCalib:
      DoReadCalib();
      break;
    case ParamCtl::CBsendInfo:
      DoSendInfo();
      break;
    case ParamCtl::CBreadInfo:
      DoReadInfo();
      break;
    case ParamCtl::CBcompare:
      DoCompare();
      break;
    case ParamCtl::CBcompareFile:
      DoCompareWithFile();
      break;
    default:
      break;
  }
}

}  // namespace

bool ToggleByPass(int control) {
  const int i = RowOfControl(control);
  if (i < 0) return false;
  const ParDescriptor& row = ParTable[i];
  if (!row.byPassEnabled) return false;
  ByPassMask[i] = ByPassMask[i] ? 0 : 1;
  return SetByPassColor(ByPassMask[i], ControlOf(row), row.count, row.kind);
}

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
  const char* title = !mask   ? "Updated parameters data!"
                      : !data ? "Updated parameters bypass mask!"
                              : "Updated parameters data and bypass mask!";
  return ui::ConfirmPopup(title, "Exit without saving changes?") == 1;
}

bool ParTimer() {
  char name[256];
  GetConfigName(name, sizeof name);
  const bool noName = name[0] == '\0';
  const bool sendDimmed = !fCommOpen || fSendBusy || noName;
  const bool readDimmed = !fCommOpen || fReadBusy;
  for (int button : {ParamCtl::CBsendParam, ParamCtl::CBsendCalib, ParamCtl::CBsendInfo})
    ui::SetCtrlAttribute(hParamPanel, button, ui::ATTR_DIMMED, sendDimmed ? 1 : 0);
  for (int button :
       {ParamCtl::CBreadParam, ParamCtl::CBreadCalib, ParamCtl::CBreadInfo, ParamCtl::CBcompare})
    ui::SetCtrlAttribute(hParamPanel, button, ui::ATTR_DIMMED, readDimmed ? 1 : 0);
  return Ping();
}

int DoPrmEvent(int panel, int control, int event, void*, int eventData1, int) {
  if (CheckfBusy()) return 0;
  switch (event) {
    case ui::EVENT_COMMIT:
      DoCommit(control);
      return 0;
    case ui::EVENT_RIGHT_CLICK:
      return 1;
    case ui::EVENT_RIGHT_DOUBLE_CLICK:
      return ToggleByPass(control) ? 1 : 0;
    case ui::EVENT_GOT_FOCUS:
      ScrollToShowCtrl(panel, control);
      return 0;
    case ui::EVENT_VAL_CHANGED:
    case ui::EVENT_KEYPRESS:
      return control == ParamCtl::STRfindField ? DoFindEvent(event, eventData1) : 0;
    default:
      return 0;
  }
}

// The PARAM panel's events and its timer tick: the buttons' commands, the bypass toggle on a
// right double click, the search box and the choice of fields shown, and the dimming of the
// transfer buttons.
#include "app/param_events.h"

#include "app/bypass.h"
#include "app/com_port.h"
#include "app/compare.h"
#include "app/event_pump.h"
#include "app/field_search.h"
#include "app/field_view.h"
#include "app/link_check.h"
#include "app/panels.h"
#include "app/param_panel.h"
#include "app/send_read_flows.h"
#include "platform/ui.h"
#include "screen.h"

namespace {

// Runs the command of a committed control; commits from controls not listed here, such as field
// edits, do nothing.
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
    case ParamCtl::RINGshowFields:
      // The search runs again only when ApplyFieldView reports true.
      if (ApplyFieldView()) FindFieldsAgain();
      break;
    default:
      break;
  }
}

}  // namespace

bool ParTimer() {
  char name[256];
  GetConfigName(name, sizeof name);
  const bool noName = name[0] == '\0';
  // Sending also needs a configuration name on MAIN: with TMparName empty, all three send buttons
  // are dimmed even on an open link.
  const bool sendDimmed = !fCommOpen || fSendBusy || noName;
  const bool readDimmed = !fCommOpen || fReadBusy;
  // CBsendCalib and CBsendInfo are hidden at load, but their dimming is still kept in step.
  for (int button : {ParamCtl::CBsendParam, ParamCtl::CBsendCalib, ParamCtl::CBsendInfo})
    platform::SetCtrlAttribute(hParamPanel, button, platform::ATTR_DIMMED, sendDimmed ? 1 : 0);
  for (int button :
       {ParamCtl::CBreadParam, ParamCtl::CBreadCalib, ParamCtl::CBreadInfo, ParamCtl::CBcompare})
    platform::SetCtrlAttribute(hParamPanel, button, platform::ATTR_DIMMED, readDimmed ? 1 : 0);
  return Ping();
}

int DoPrmEvent(int panel, int control, int event, void*, int eventData1, int) {
  if (CheckfBusy()) return 0;
  switch (event) {
    case platform::EVENT_COMMIT:
      DoCommit(control);
      return 0;
    case platform::EVENT_RIGHT_CLICK:
      // A single right click is consumed by returning 1; only a right double click toggles the
      // bypass.
      return 1;
    case platform::EVENT_RIGHT_DOUBLE_CLICK:
      return ToggleByPass(control) ? 1 : 0;
    case platform::EVENT_GOT_FOCUS:
      // A control that gets keyboard focus is scrolled fully into view.
      ScrollToShowCtrl(panel, control);
      return 0;
    case platform::EVENT_VAL_CHANGED:
    case platform::EVENT_KEYPRESS:
      // Only the search box's changes and key presses go to the search, whose result is returned
      // for the event.
      return control == ParamCtl::STRfindField ? DoFindEvent(event, eventData1) : 0;
    default:
      return 0;
  }
}

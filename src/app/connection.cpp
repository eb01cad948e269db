#include "app/connection.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/auto_reconnect.h"
#include "app/com_port.h"
#include "app/event_pump.h"
#include "app/link_check.h"
#include "app/live_display.h"
#include "app/live_poll.h"
#include "app/live_recorder.h"
#include "app/panel_handles.h"
#include "app/param_events.h"
#include "app/param_panel.h"
#include "app/send_read_flows.h"
#include "core/frame.h"
#include "core/identity.h"
#include "core/live_records.h"
#include "core/utils.h"
#include "platform/ui.h"
#include "screen.h"

namespace {

// The timer closes the link on this failed tick in a row; any good tick starts the count again.
constexpr std::uint8_t kFailedTickLimit = 5;
constexpr const char* kNoVersionText = ">Connection?<";
constexpr const char* kWrongRevisionText = "Wrong Hardware/Firmware Revision";

std::uint8_t failedTicks = 0;
int lastPanelSeen = -1;

char versionText[device::VERSION_TEXT_SIZE];

void ShowVersion(bool known) {
  platform::SetCtrlVal(hMainPanel, MainCtl::TMversion, known ? versionText : kNoVersionText);
}

// Steps 4 to 8 of a connect on the open link: it stays open only for a controller this tool
// serves. Quiet, a wrong controller is refused without a popup.
void VerifyOpenLink(bool quiet) {
  char revision[REVISION_TEXT_SIZE];
  const device::ConnectCheck check = device::VerifyController(revision, versionText);
  if (check != device::ConnectCheck::NoIdentification) ScatterLivPanel();
  switch (check) {
    case device::ConnectCheck::Verified:
      ShowVersion(true);
      return;
    case device::ConnectCheck::NoIdentification:
      CloseCommPort();
      return;
    case device::ConnectCheck::WrongController:
      CloseCommPort();
      if (!quiet) {
        platform::MessagePopup(TextOfBytes(revision).c_str(), kWrongRevisionText,
                               WrongControllerCause());
      }
      return;
    case device::ConnectCheck::NoVersion:
      ShowVersion(false);
      CloseCommPort();
      return;
    case device::ConnectCheck::NoPing:
      ShowVersion(true);
      CloseCommPort();
      return;
  }
}

// Steps 3 to 8 of a connect.
void ConnectAndVerify() {
  OpenCommPort();
  if (!fCommOpen) return;  // OpenCommPort has told the operator
  VerifyOpenLink(false);
}

bool PollPanelInFront() {
  if (hCurrPanel == hLivePanel) {
    const bool ok = LivTimer(fLiveRefresh);
    // While the link is closed every LIVE tick is a refresh, so the panel shows it at once.
    fLiveRefresh = !fCommOpen;
    return ok;
  }
  if (hCurrPanel == hParamPanel) return ParTimer();
  return Ping();
}

void CountTick(bool ok) {
  if (ok) {
    failedTicks = 0;
  } else if (failedTicks < kFailedTickLimit - 1) {
    ++failedTicks;
  } else {
    // Ticks keep failing while the link is closed; only closing an open one is the supervision's
    // doing.
    const bool wasOpen = fCommOpen;
    CloseCommPort();
    if (wasOpen) ArmReconnect();
  }
}

// Forced on every tick, whatever closed or opened the link since the last one. Open shows a
// green face; closed the plain face. The text stays black in both, so the state text can be
// read (on a black face it could not).
void ShowLinkState() {
  platform::SetCtrlVal(hMainPanel, MainCtl::TBcom, fCommOpen ? 1 : 0);
  platform::SetCtrlAttribute(hMainPanel, MainCtl::TBcom, platform::ATTR_ON_COLOR,
                             platform::MakeColor(0, 255, 0));
  platform::SetCtrlAttribute(hMainPanel, MainCtl::TBcom, platform::ATTR_TEXT_COLOR,
                             platform::MakeColor(0, 0, 0));
}

}  // namespace

const char* ControllerVersionText() {
  return versionText;
}

int CommOnOff(int, int, int event, void*, int, int) {
  if (CheckfBusy() || event != platform::EVENT_COMMIT) return 0;
  GatherAllPanels();  // the records follow the panel; a failure does not stop the connect
  CancelReconnect();  // the operator has taken the link in hand
  if (fCommOpen) {
    CloseCommPort();
    return 0;
  }
  ConnectAndVerify();
  return 0;
}

int MainTimer(int, int, int event, void*, int, int) {
  if (CheckfBusy() || event != platform::EVENT_TIMER_TICK) return 0;
  if (lastPanelSeen != hCurrPanel) {
    lastPanelSeen = hCurrPanel;
    fLiveRefresh = true;
  }
  CountTick(PollPanelInFront());
  SuperviseReconnect();
  ShowLinkState();
  SuperviseRecording();
  return 0;
}

bool ConnectQuietly(const std::string& link) {
  if (!OpenCommPortQuietly(link)) return false;
  VerifyOpenLink(true);
  return fCommOpen;
}

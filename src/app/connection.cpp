#include "app/connection.h"

#include <cstdint>

#include "app/auto_reconnect.h"
#include "app/com_port.h"
#include "app/connect_sequence.h"
#include "app/event_pump.h"
#include "app/link_check.h"
#include "app/live_display.h"
#include "app/live_poll.h"
#include "app/live_recorder.h"
#include "app/panel_handles.h"
#include "app/param_events.h"
#include "app/param_panel.h"
#include "platform/ui.h"
#include "screen.h"

namespace {

// The timer closes the link on this failed tick in a row; any good tick starts the count again.
constexpr std::uint8_t kFailedTickLimit = 5;
std::uint8_t failedTicks = 0;
int lastPanelSeen = -1;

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

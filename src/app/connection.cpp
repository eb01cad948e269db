#include "app/connection.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/bypass.h"
#include "app/com_frame.h"
#include "app/com_port.h"
#include "app/event_pump.h"
#include "app/live_poll.h"
#include "app/panels.h"
#include "app/param_panel.h"
#include "app/send_read_flows.h"
#include "core/frame.h"
#include "core/identity.h"
#include "core/live_records.h"
#include "platform/ui.h"
#include "screen.h"

bool fLiveRefresh = true;
bool pingShortForm = false;

namespace {

// The timer closes the link on this failed tick in a row; any good tick starts the count again.
constexpr std::uint8_t kFailedTickLimit = 5;
// One try per reply form, so that Ping follows the controller's form within one call.
constexpr int kPingTries = 2;
constexpr std::size_t kRevisionTextSize = 24;
constexpr const char* kNoVersionText = ">Connection?<";
constexpr const char* kWrongRevisionText = "Wrong Hardware/Firmware Revision";

std::uint8_t failedTicks = 0;
int lastPanelSeen = -1;

// Reply buffers live as long as the program: nothing is allocated per exchange.
std::uint8_t pingReply[LIVE_DATA_SIZE];
char versionText[frame::kMaxData + 1];
std::uint8_t dataNameReply[frame::kMaxData];

// Steps 3 to 8 of a connect: the link stays open only for a controller this tool serves.
void ConnectAndVerify() {
  OpenCommPort();
  if (!fCommOpen) return;  // OpenCommPort has told the operator
  Ping();                  // settles which reply form the controller uses
  if (!ReadInfoData()) {
    CloseCommPort();
    return;
  }
  char revision[kRevisionTextSize];
  if (!CheckRevision(revision)) {
    CloseCommPort();
    ui::MessagePopup(revision, kWrongRevisionText);
    return;
  }
  if (!ReadFirmwareVersion() || !Ping()) CloseCommPort();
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
    CloseCommPort();
  }
}

// Forced on every tick, whatever closed or opened the link since the last one. Open shows a
// green face; closed the plain face. The text stays black in both, so the state text can be
// read (on a black face it could not).
void ShowLinkState() {
  ui::SetCtrlVal(hMainPanel, MainCtl::TBcom, fCommOpen ? 1 : 0);
  ui::SetCtrlAttribute(hMainPanel, MainCtl::TBcom, ui::ATTR_ON_COLOR, ui::MakeColor(0, 255, 0));
  ui::SetCtrlAttribute(hMainPanel, MainCtl::TBcom, ui::ATTR_TEXT_COLOR, ui::MakeColor(0, 0, 0));
}

}  // namespace

int CommOnOff(int, int, int event, void*, int, int) {
  if (CheckfBusy() || event != ui::EVENT_COMMIT) return 0;
  GatherAllPanels();  // the records follow the panel; a failure does not stop the connect
  if (fCommOpen) {
    CloseCommPort();
    return 0;
  }
  ConnectAndVerify();
  return 0;
}

int MainTimer(int, int, int event, void*, int, int) {
  if (CheckfBusy() || event != ui::EVENT_TIMER_TICK) return 0;
  if (lastPanelSeen != hCurrPanel) {
    lastPanelSeen = hCurrPanel;
    fLiveRefresh = true;
  }
  CountTick(PollPanelInFront());
  ShowLinkState();
  return 0;
}

bool CheckRevision(char* text) {
  std::snprintf(text, kRevisionTextSize, "SW %04u par. %c rev. %c%c",
                static_cast<unsigned>(InfoData.firmwareCode()), InfoData.firmwareVerPar(),
                InfoData.firmwareRev(0), InfoData.firmwareRev(1));
  return InfoData.firmwareCode() == FIRMWARE_CODE &&
         InfoData.firmwareVerPar() == PARAM_VERSION_LETTER;
}

bool ReadFirmwareVersion() {
  bool ok = false;
  std::uint8_t length = 0;
  if (TxCommand(FIRMWARE_CODE, CMD_VERSION, nullptr, 0) &&
      RxResponse(FIRMWARE_CODE, CMD_VERSION, reinterpret_cast<std::uint8_t*>(versionText),
                 frame::kMaxData, &length) == 0) {
    versionText[length] = '\0';
    ok = true;
  }
  ui::SetCtrlVal(hMainPanel, MainCtl::TMversion, ok ? versionText : kNoVersionText);
  return ok;
}

bool Ping() {
  if (!fCommOpen || fSendBusy || fReadBusy) return true;
  for (int attempt = 0; attempt < kPingTries; ++attempt) {
    const auto expected =
        static_cast<std::uint8_t>(pingShortForm ? LIVE_DATA_SHORT_SIZE : LIVE_DATA_SIZE);
    std::uint8_t length = 0;
    if (TxCommand(FIRMWARE_CODE, CMD_PING, reinterpret_cast<const std::uint8_t*>(&LiveCommand),
                  LIVE_COMMAND_SIZE) &&
        RxResponse(FIRMWARE_CODE, CMD_PING, pingReply, expected, &length) == 0 &&
        length == expected) {
      return true;
    }
    pingShortForm = !pingShortForm;
  }
  return false;
}

bool GetDataName(char* name, std::size_t size, unsigned char which) {
  if (which != 0 || name == nullptr || size == 0) return false;
  std::uint8_t length = 0;
  // Asked twice: the outcome of the first exchange is not trusted, only the second one counts.
  TxCommand(FIRMWARE_CODE, CMD_DATA_NAME, &which, 1);
  RxResponse(FIRMWARE_CODE, CMD_DATA_NAME, dataNameReply, frame::kMaxData, &length);
  if (TxCommand(FIRMWARE_CODE, CMD_DATA_NAME, &which, 1) &&
      RxResponse(FIRMWARE_CODE, CMD_DATA_NAME, dataNameReply, frame::kMaxData, &length) == 0) {
    // A name longer than the caller's buffer is cut, never written past it.
    const std::size_t kept = std::min<std::size_t>(length, size - 1);
    std::memcpy(name, dataNameReply, kept);
    name[kept] = '\0';
    return true;
  }
  name[0] = '\0';
  return false;
}

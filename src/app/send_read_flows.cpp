// The six flows behind the PARAM panel's buttons: flags, dimming, the wait cursor, the bypass
// merge with its backup copy on disk, and the closing message.
#include "app/send_read_flows.h"

#include <string>

#include "app/com_port.h"
#include "app/event_pump.h"
#include "app/live_display.h"
#include "app/panels.h"
#include "app/param_panel.h"
#include "app/send_request_par.h"
#include "app/service_history.h"
#include "core/bypass_mask.h"
#include "core/identity.h"
#include "core/popup_texts.h"
#include "core/records.h"
#include "device/backup_files.h"
#include "device/send_flow.h"
#include "platform/ui.h"
#include "screen.h"

// Each flow sets its flag or flags when it starts and clears them before it returns. A send holds
// both flags while the controller's area is secured, then drops fReadBusy before the panels are
// gathered and sent.
bool fSendBusy = false;
bool fReadBusy = false;

namespace {

constexpr const char* kDoneText = "Done!";
constexpr const char* kSendErrorText = "Parameters error occurred!";
constexpr const char* kBackupQuestion =
    "There is a backup copy on the hard disk.\nDo you want to continue?";

using Outcome = device::SendOutcome;

// Ties an area to the button that is dimmed while the flow runs, and to the title of the flow's
// messages.
struct SendFlow {
  std::uint16_t area;
  int button;
  const char* title;
};

constexpr SendFlow kSendParam = {AREA_PARAM, ParamCtl::CBsendParam, "Send PARAM Data"};
constexpr SendFlow kSendCalib = {AREA_CALIB, ParamCtl::CBsendCalib, "Send CALIB Data"};

// clearsByPass says whether DeleteByPass runs before the area is requested: PARAM and CALIB clear
// it, INFO does not.
struct ReadFlow {
  std::uint16_t area;
  int button;
  bool clearsByPass;
  const char* title;
};

constexpr ReadFlow kReadParam = {AREA_PARAM, ParamCtl::CBreadParam, true, "Receive PARAM Data"};
constexpr ReadFlow kReadCalib = {AREA_CALIB, ParamCtl::CBreadCalib, true, "Receive CALIB Data"};
constexpr ReadFlow kReadInfo = {AREA_INFO, ParamCtl::CBreadInfo, false, "Receive INFO Data"};

void DimButton(int button) {
  platform::SetCtrlAttribute(hParamPanel, button, platform::ATTR_DIMMED, 1);
}

// A backup file stands in for the controller's damaged area only if the operator agrees.
bool AskUseBackup(std::uint16_t area) {
  const char* title = area == AREA_PARAM ? "Parameters error!" : "Calibrations error!";
  // Only an answer of 1 counts as consent. Any other result of the popup refuses the backup file.
  return platform::ConfirmPopup(title, kBackupQuestion) == 1;
}

// The panels are gathered into the records first, so the send carries what the panels show. The
// configuration name is read from the main panel and goes with the send. A failed gather returns
// None and sends nothing.
Outcome SendArea(const SendFlow& flow, bool bypass, const char* path) {
  if (!GatherAllPanels()) {
    device::ReleaseUnitBackups();  // no send follows: another may hold them now
    return Outcome::None;
  }
  char name[256];
  GetConfigName(name, sizeof name);
  return device::SendWithByPass(flow.area, bypass, path, name);
}

// Outcome::None shows no message here. Done also sets fLiveRefresh.
void ReportSend(Outcome outcome, const char* title) {
  if (outcome == Outcome::Done) {
    fLiveRefresh = true;
    platform::MessagePopup(title, kDoneText);
  } else if (outcome == Outcome::Error) {
    platform::MessagePopup(title, kSendErrorText);
  }
}

// The send has two phases. SecureControllerArea first secures the controller's values of the
// bypassed fields, possibly from a backup file named in path if the operator agrees. SendArea then
// gathers and sends. The result is 0 only when the first phase fails; otherwise it is 1, whatever
// the send's outcome.
std::uint8_t RunSend(const SendFlow& flow) {
  fSendBusy = true;
  fReadBusy = true;
  DimButton(flow.button);
  const int cursor = ShowWaitCursor();
  // Paints the dimmed button and the wait cursor before the transfer keeps the event loop busy.
  platform::ProcessDrawEvents();

  char path[BACKUP_PATH_SIZE] = "";
  const bool linked = fCommOpen;  // a unit to record the send under
  // A closed link never bypasses. An open link bypasses only when ActiveByPass reports a bypass on
  // this area.
  const bool bypass = fCommOpen && ActiveByPass(flow.area);
  if (!device::SecureControllerArea(flow.area, bypass, path, AskUseBackup)) {
    platform::SetMouseCursor(cursor);
    // The generic error text gets a second line when the backups are held by another send.
    const std::string text = device::BackupsHeldByAnotherSend()
                                 ? std::string(GENERIC_ERROR_TEXT) + "\n" + device::kBackupHeldText
                                 : GENERIC_ERROR_TEXT;
    platform::MessagePopup(flow.title, text.c_str());
    // Recorded as not secured, so the history entry names the failure to secure the bypassed
    // values as the cause.
    if (linked) RecordSend(flow.area, false, false, Outcome::None);
    fReadBusy = false;
    fSendBusy = false;
    SetProgressBar(0, 0);
    return 0;
  }

  // Reads may run again once the area is secured. fSendBusy stays set until the outcome has been
  // told and recorded.
  fReadBusy = false;
  const Outcome outcome = SendArea(flow, bypass, path);
  platform::SetMouseCursor(cursor);
  ReportSend(outcome, flow.title);
  // The bypass flag goes to the history as fromBackup.
  if (linked) RecordSend(flow.area, true, bypass, outcome);
  SetProgressBar(0, 0);
  fSendBusy = false;
  return 1;
}

// The read happens only over an open link. The result is always 1, and success or failure is told
// by the message and the history.
std::uint8_t RunRead(const ReadFlow& flow) {
  fReadBusy = true;
  // The dimmed button and the wait cursor are drawn together, once, before the first block.
  DimButton(flow.button);
  const int cursor = ShowWaitCursor();
  platform::ProcessDrawEvents();

  bool done = false;
  const bool linked = fCommOpen;
  if (linked) {
    // PARAM and CALIB reads remove the bypass before the request. INFO keeps it.
    if (flow.clearsByPass) DeleteByPass();
    done = RequestPar(flow.area, false);
  }
  if (done) {
    ScatterAllPanels();  // not examined
    platform::SetMouseCursor(cursor);
    platform::MessagePopup(flow.title, kDoneText);
  } else {
    platform::SetMouseCursor(cursor);
    platform::MessagePopup(flow.title, GENERIC_ERROR_TEXT);
  }
  // The cause is empty for a read that arrived whole.
  if (linked) RecordRead(flow.area, done, done ? "" : "the area did not arrive whole");
  SetProgressBar(0, 0);
  fReadBusy = false;
  return 1;
}

}  // namespace

std::uint8_t DoSendParam() {
  return RunSend(kSendParam);
}

std::uint8_t DoSendCalib() {
  return RunSend(kSendCalib);
}

// INFO has no bypass and no securing phase. Only fSendBusy is set, and the wait cursor shows only
// after the panels were gathered.
std::uint8_t DoSendInfo() {
  constexpr const char* kTitle = "Send INFO Data";
  fSendBusy = true;
  DimButton(ParamCtl::CBsendInfo);
  platform::ProcessDrawEvents();

  Outcome outcome = Outcome::None;
  const bool linked = fCommOpen;
  if (GatherAllPanels()) {
    const int cursor = ShowWaitCursor();
    // A closed link gives Error. On an open link, a true result from SendPar gives Done and a
    // false one gives Error.
    outcome = !fCommOpen ? Outcome::Error : SendPar(AREA_INFO) ? Outcome::Done : Outcome::Error;
    platform::SetMouseCursor(cursor);
  }
  ReportSend(outcome, kTitle);
  // Recorded as secured, so a failed gather (outcome None) is kept with the text "not sent".
  if (linked) RecordSend(AREA_INFO, true, false, outcome);
  SetProgressBar(0, 0);
  fSendBusy = false;
  return 1;
}

std::uint8_t DoReadParam() {
  return RunRead(kReadParam);
}

std::uint8_t DoReadCalib() {
  return RunRead(kReadCalib);
}

std::uint8_t DoReadInfo() {
  return RunRead(kReadInfo);
}

/*
 * Runs the controller checks on a freshly opened link and, by their result, keeps the link open or
 * closes it, and shows on MAIN the version text or a placeholder. ConnectAndVerify keeps
 * OpenCommPort's popups, while ConnectQuietly shows none.
 */
#include "app/connect_sequence.h"

#include "app/com_port.h"
#include "app/controller_version.h"
#include "app/live_display.h"
#include "app/panel_handles.h"
#include "core/identity.h"
#include "core/utils.h"
#include "device/controller_checks.h"
#include "platform/ui.h"
#include "screen.h"

namespace {

constexpr const char* kNoVersionText = ">Connection?<";
constexpr const char* kWrongRevisionText = "Wrong Hardware/Firmware Revision";

void ShowVersion(bool known) {
  platform::SetCtrlVal(hMainPanel, MainCtl::TMversion,
                       known ? ControllerVersionText() : kNoVersionText);
}

// Steps 4 to 8 of a connect on the open link: it stays open only for a controller this tool
// serves. Quiet, a wrong controller is refused without a popup.
void VerifyOpenLink(bool quiet) {
  char revision[REVISION_TEXT_SIZE];
  const device::ConnectCheck check = device::VerifyController(revision, ControllerVersionSlot());
  // ScatterLivPanel runs for every check result except NoIdentification, even when the link is
  // closed below.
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
        // The revision bytes the check read become the popup's title.
        platform::MessagePopup(TextOfBytes(revision).c_str(), kWrongRevisionText,
                               WrongControllerCause());
      }
      return;
    case device::ConnectCheck::NoVersion:
      ShowVersion(false);
      CloseCommPort();
      return;
    // Unlike NoVersion, NoPing still shows the version text in the slot, then closes the link.
    case device::ConnectCheck::NoPing:
      ShowVersion(true);
      CloseCommPort();
      return;
  }
}

}  // namespace

void ConnectAndVerify() {
  OpenCommPort();
  if (!fCommOpen) return;  // OpenCommPort has told the operator
  VerifyOpenLink(false);
}

bool ConnectQuietly(const std::string& link) {
  if (!OpenCommPortQuietly(link)) return false;
  VerifyOpenLink(true);
  // fCommOpen is read afresh because VerifyOpenLink may have closed the link OpenCommPortQuietly
  // opened.
  return fCommOpen;
}

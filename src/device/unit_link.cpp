// The panel tool's link, and the names the panel's code reads its state by.
#include "device/unit_link.h"

#include "device/controller_checks.h"
#include "device/live_requests.h"
#include "device/open_link.h"

namespace {
device::UnitLink programLink;
}  // namespace

bool& fCommOpen = programLink.open;
bool& fUsbLink = programLink.usb;
bool& pingShortForm = programLink.pingShortForm;
std::uint8_t& liveShortForm = programLink.liveShortForm;

namespace device {

UnitLink& ProgramLink() {
  return programLink;
}

}  // namespace device

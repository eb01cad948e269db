// RINGport and the link it chooses.
#include "app/com_port.h"

#include <memory>
#include <string>

#include "app/network_links.h"
#include "app/panels.h"
#include "app/settings.h"
#include "platform/ui.h"
#include "screen.h"

namespace {

constexpr const char* kCannotConnectTitle = "Open Communication";
constexpr const char* kCannotConnectText = "Can't connect...";
constexpr const char* kRefusedTitle = "Connection";

std::string lastOpened;

// The operator's ports/ links sit beside velkaris.ini: the program's folder of a portable copy,
// where an installed copy's user could not make them.
std::string PortsBase() {
  return ui::GetFileLocations().settingsFolder;
}

std::unique_ptr<devlink::Link> OpenByName(const std::string& name, bool* usb, std::string* why) {
  std::unique_ptr<devlink::Link> link = device::OpenNamedLink(PortsBase(), name, usb, why);
  if (link != nullptr) lastOpened = name;
  return link;
}

// Opens the link of the ring's selected item; `value` receives the item's value and `why` a
// server's refusal.
std::unique_ptr<devlink::Link> OpenSelected(int* value, bool* usb, std::string* why) {
  int index = -1;
  if (ui::GetCtrlIndex(hMainPanel, MainCtl::RINGport, &index) < 0 || index < 0) return nullptr;
  if (ui::GetValueFromIndex(hMainPanel, MainCtl::RINGport, index, value) < 0) return nullptr;
  const bool network = IsNetworkLinkValue(*value);
  if (!network) InitData.comPort = static_cast<std::int16_t>(*value);
  std::string label = device::kUsbLabel;
  if (*value != device::kUsbLinkValue) {
    char text[kRingLabelSize] = {};
    if ((*value <= 0 || *value == kNetworkPromptValue) ||
        ui::GetLabelFromIndex(hMainPanel, MainCtl::RINGport, index, text, sizeof text) < 0)
      return nullptr;
    label = text;
  }
  return OpenByName(label, usb, why);
}

}  // namespace

void InitPortList() {
  ui::ClearListCtrl(hMainPanel, MainCtl::RINGport);
  for (const device::PortChoice& port : device::AvailablePorts(PortsBase()))
    ui::InsertListItem(hMainPanel, MainCtl::RINGport, -1, port.label.c_str(), port.value);
  AppendNetworkItems();
  SelectRememberedLink();
}

void OpenCommPort() {
  if (fCommOpen) return;
  int value = 0;
  bool usb = false;
  std::string why;
  std::unique_ptr<devlink::Link> link = OpenSelected(&value, &usb, &why);
  if (link != nullptr) {
    device::AdoptLink(std::move(link), usb);
    return;
  }
  fCommOpen = false;
  if (why.empty()) {
    ui::MessagePopup(kCannotConnectTitle, kCannotConnectText);
  } else {
    ui::MessagePopup(kRefusedTitle, why.c_str());
  }
  if (!IsNetworkLinkValue(value)) InitData.comPort = 0;
}

bool OpenCommPortQuietly(const std::string& name) {
  if (fCommOpen) return true;
  bool usb = false;
  std::unique_ptr<devlink::Link> link = OpenByName(name, &usb, nullptr);
  if (link == nullptr) return false;
  device::AdoptLink(std::move(link), usb);
  return true;
}

const std::string& LastOpenedLink() {
  return lastOpened;
}

void CloseCommPort() {
  device::CloseLink();
}

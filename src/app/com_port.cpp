// RINGport and the link it chooses.
#include "app/com_port.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/network_links.h"
#include "app/panel_handles.h"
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
  return platform::GetFileLocations().settingsFolder;
}

std::unique_ptr<devlink::Link> OpenByName(const std::string& name, bool* usb,
                                          devlink::PortAccess* why, std::string* refusal) {
  std::unique_ptr<devlink::Link> link = device::OpenNamedLink(PortsBase(), name, usb, why, refusal);
  if (link != nullptr) lastOpened = name;
  return link;
}

// Opens the link of the ring's selected item; `value` receives the item's value, `refusal` a
// server's refusal and `failure` why the link could not be opened (when the program can tell).
std::unique_ptr<devlink::Link> OpenSelected(int* value, bool* usb, std::string* refusal,
                                            std::string* failure) {
  int index = -1;
  if (platform::GetCtrlIndex(hMainPanel, MainCtl::RINGport, &index) < 0 || index < 0)
    return nullptr;
  if (platform::GetValueFromIndex(hMainPanel, MainCtl::RINGport, index, value) < 0) return nullptr;
  const bool network = IsNetworkLinkValue(*value);
  if (!network) InitData.comPort = static_cast<std::int16_t>(*value);
  std::string label = device::kUsbLabel;
  if (*value != device::kUsbLinkValue) {
    char text[kRingLabelSize] = {};
    if ((*value <= 0 || *value == kNetworkPromptValue) ||
        platform::GetLabelFromIndex(hMainPanel, MainCtl::RINGport, index, text, sizeof text) < 0)
      return nullptr;
    label = text;
  }
  devlink::PortAccess why = devlink::PortAccess::Refused;
  std::unique_ptr<devlink::Link> link = OpenByName(label, usb, &why, refusal);
  if (link == nullptr) {
    const std::string device = *usb ? "" : device::SerialDeviceOf(PortsBase(), label);
    *failure = "Link: " + label + (device.empty() ? "" : " (" + device + ")") + "\n" +
               device::OpenFailureText(PortsBase(), label, *usb, why);
  }
  return link;
}

// The ports that are there but not the user's to open, named with what to do about them, so
// that a port missing from the ring is not taken for a missing cable.
void ShowDeniedPorts(const std::vector<device::DeniedPort>& denied) {
  std::string text;
  std::vector<std::string> groups;
  for (const device::DeniedPort& port : denied) {
    if (std::find(groups.begin(), groups.end(), port.group) != groups.end()) continue;
    groups.push_back(port.group);
    std::string labels;
    for (const device::DeniedPort& other : denied) {
      if (other.group != port.group) continue;
      labels += (labels.empty() ? "" : ", ") + other.label + " (" + other.device + ")";
    }
    text += (text.empty() ? "" : "\n") + std::string("No access to ") + labels + ": " +
            device::AccessAdvice(port.group) + ".";
  }
  platform::SetCtrlVal(hMainPanel, MainCtl::TMportAccess, text.c_str());
  platform::SetCtrlAttribute(hMainPanel, MainCtl::TMportAccess, platform::ATTR_VISIBLE,
                             text.empty() ? 0 : 1);
}

}  // namespace

void InitPortList() {
  const device::PortSurvey survey = device::SurveyPorts(PortsBase());
  platform::ClearListCtrl(hMainPanel, MainCtl::RINGport);
  for (const device::PortChoice& port : survey.available)
    platform::InsertListItem(hMainPanel, MainCtl::RINGport, -1, port.label.c_str(), port.value);
  ShowDeniedPorts(survey.denied);
  AppendNetworkItems();
  SelectRememberedLink();
}

void OpenCommPort() {
  if (fCommOpen) return;
  int value = 0;
  bool usb = false;
  std::string refusal;
  std::string failure;
  std::unique_ptr<devlink::Link> link = OpenSelected(&value, &usb, &refusal, &failure);
  if (link != nullptr) {
    device::AdoptLink(std::move(link), usb);
    return;
  }
  fCommOpen = false;
  if (refusal.empty()) {
    platform::MessagePopup(kCannotConnectTitle, kCannotConnectText, failure);
  } else {
    platform::MessagePopup(kRefusedTitle, refusal.c_str());
  }
  if (!IsNetworkLinkValue(value)) InitData.comPort = 0;
}

bool OpenCommPortQuietly(const std::string& name) {
  if (fCommOpen) return true;
  bool usb = false;
  std::unique_ptr<devlink::Link> link = OpenByName(name, &usb, nullptr, nullptr);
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

int SetComPort(int panel, int control, int event, void*, int, int) {
  if (event != platform::EVENT_COMMIT) return 0;
  int value = 0;
  const bool read = platform::GetCtrlVal(panel, control, &value) >= 0;
  // A network link lives in the per-user settings; comPort keeps naming a local link.
  if (read && value >= kNetworkPromptValue) {
    ChooseNetworkItem(value);
    return 0;
  }
  if (fCommOpen) return 0;
  if (read) InitData.comPort = static_cast<std::int16_t>(value);
  ForgetNetworkChoice();
  WriteInitFile();
  return 0;
}

int Rescan(int, int, int event, void*, int, int) {
  if (event == platform::EVENT_COMMIT && !fCommOpen) InitPortList();
  return 0;
}

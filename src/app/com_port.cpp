// RINGport and the link it chooses.
#include "app/com_port.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/panels.h"
#include "app/settings.h"
#include "platform/ui.h"
#include "screen.h"

namespace {

constexpr std::size_t kLabelSize = 16;

// The operator's ports/ links sit beside velkaris.ini: the program's folder of a portable copy,
// where an installed copy's user could not make them.
std::string PortsBase() {
  return ui::GetFileLocations().settingsFolder;
}

// Opens the link of the ring's selected item; `value` receives the item's value, `failure` why
// it could not be opened (when the program can tell).
std::unique_ptr<devlink::Link> OpenSelected(int* value, std::string* failure) {
  int index = -1;
  if (ui::GetCtrlIndex(hMainPanel, MainCtl::RINGport, &index) < 0 || index < 0) return nullptr;
  if (ui::GetValueFromIndex(hMainPanel, MainCtl::RINGport, index, value) < 0) return nullptr;
  InitData.comPort = static_cast<std::int16_t>(*value);
  char label[kLabelSize] = {};
  if (*value == device::kUsbLinkValue) {
    std::snprintf(label, sizeof label, "%s", device::kUsbLabel);
  } else if (*value <= 0 ||
             ui::GetLabelFromIndex(hMainPanel, MainCtl::RINGport, index, label, sizeof label) < 0) {
    return nullptr;
  }
  bool usb = false;
  devlink::PortAccess why = devlink::PortAccess::Refused;
  auto link = device::OpenNamedLink(PortsBase(), label, &usb, &why);
  if (link == nullptr) {
    const std::string device = usb ? "" : " (" + device::SerialDeviceOf(PortsBase(), label) + ")";
    *failure = std::string("Link: ") + label + device + "\n" +
               device::OpenFailureText(PortsBase(), label, usb, why);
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
  ui::SetCtrlVal(hMainPanel, MainCtl::TMportAccess, text.c_str());
  ui::SetCtrlAttribute(hMainPanel, MainCtl::TMportAccess, ui::ATTR_VISIBLE, text.empty() ? 0 : 1);
}

}  // namespace

void InitPortList() {
  const device::PortSurvey survey = device::SurveyPorts(PortsBase());
  ui::ClearListCtrl(hMainPanel, MainCtl::RINGport);
  for (const device::PortChoice& port : survey.available)
    ui::InsertListItem(hMainPanel, MainCtl::RINGport, -1, port.label.c_str(), port.value);
  ShowDeniedPorts(survey.denied);
  // A remembered link that is gone leaves the ring on its first item.
  ui::SetCtrlIndex(hMainPanel, MainCtl::RINGport, 0);
  ui::SetCtrlVal(hMainPanel, MainCtl::RINGport, static_cast<int>(InitData.comPort));
}

void OpenCommPort() {
  if (fCommOpen) return;
  int value = 0;
  std::string failure;
  std::unique_ptr<devlink::Link> link = OpenSelected(&value, &failure);
  if (link != nullptr) {
    device::AdoptLink(std::move(link), value <= 0);
    return;
  }
  fCommOpen = false;
  ui::MessagePopup("Open Communication", "Can't connect...", failure);
  InitData.comPort = 0;
}

bool OpenCommPortQuietly(int value) {
  if (fCommOpen) return true;
  char label[kLabelSize] = {};
  if (value == device::kUsbLinkValue)
    std::snprintf(label, sizeof label, "%s", device::kUsbLabel);
  else if (value > 0)
    std::snprintf(label, sizeof label, "COM%d", value);
  else
    return false;
  bool usb = false;
  std::unique_ptr<devlink::Link> link = device::OpenNamedLink(PortsBase(), label, &usb);
  if (link == nullptr) return false;
  device::AdoptLink(std::move(link), usb);
  return true;
}

void CloseCommPort() {
  device::CloseLink();
}

// RINGport and the link it chooses.
#include "app/com_port.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/panel_handles.h"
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

// Opens the link of the ring's selected item; `value` receives the item's value.
std::unique_ptr<devlink::Link> OpenSelected(int* value) {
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
  return device::OpenNamedLink(PortsBase(), label, &usb);
}

}  // namespace

void InitPortList() {
  ui::ClearListCtrl(hMainPanel, MainCtl::RINGport);
  for (const device::PortChoice& port : device::AvailablePorts(PortsBase()))
    ui::InsertListItem(hMainPanel, MainCtl::RINGport, -1, port.label.c_str(), port.value);
  // A remembered link that is gone leaves the ring on its first item.
  ui::SetCtrlIndex(hMainPanel, MainCtl::RINGport, 0);
  ui::SetCtrlVal(hMainPanel, MainCtl::RINGport, static_cast<int>(InitData.comPort));
}

void OpenCommPort() {
  if (fCommOpen) return;
  int value = 0;
  std::unique_ptr<devlink::Link> link = OpenSelected(&value);
  if (link != nullptr) {
    device::AdoptLink(std::move(link), value <= 0);
    return;
  }
  fCommOpen = false;
  ui::MessagePopup("Open Communication", "Can't connect...");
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

int SetComPort(int panel, int control, int event, void*, int, int) {
  if (event != ui::EVENT_COMMIT || fCommOpen) return 0;
  int value = 0;
  if (ui::GetCtrlVal(panel, control, &value) >= 0)
    InitData.comPort = static_cast<std::int16_t>(value);
  WriteInitFile();
  return 0;
}

int Rescan(int, int, int event, void*, int, int) {
  if (event == ui::EVENT_COMMIT && !fCommOpen) InitPortList();
  return 0;
}

// Port discovery and the open link.
#include "app/com_port.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/panels.h"
#include "app/settings.h"
#include "platform/ui.h"
#include "screen.h"

bool fCommOpen = false;
bool fUsbLink = false;

namespace {

constexpr int kUsbLinkValue = -1;
constexpr const char* kUsbLabel = "V_CAN";
constexpr int kFirstCom = 1;
constexpr int kLastCom = 255;
constexpr std::size_t kPathSize = 1024;
constexpr std::size_t kLabelSize = 16;

std::unique_ptr<devlink::Link> openLink;

std::string ProjectDir() {
  char dir[kPathSize] = {};
  if (ui::GetProjectDir(dir, sizeof dir) < 0) return "";
  return dir;
}

// The device of a "COMn" label; "" when the label names no COM port.
std::string DeviceOfLabel(const char* label) {
  int n = 0;
  int used = 0;
  if (std::sscanf(label, "COM%d%n", &n, &used) != 1 || label[used] != '\0') return "";
  return devlink::SerialDevicePath(ProjectDir(), n);
}

// Opens the link of the ring's selected item; `value` receives the item's value.
std::unique_ptr<devlink::Link> OpenSelected(int* value) {
  int index = -1;
  if (ui::GetCtrlIndex(hMainPanel, MainCtl::RINGport, &index) < 0 || index < 0) return nullptr;
  if (ui::GetValueFromIndex(hMainPanel, MainCtl::RINGport, index, value) < 0) return nullptr;
  InitData.comPort = static_cast<std::int16_t>(*value);
  if (*value <= 0) {
    if (*value != kUsbLinkValue) return nullptr;
    return devlink::CurrentUsbDriver().open(devlink::kUsbDescription);
  }
  char label[kLabelSize] = {};
  if (ui::GetLabelFromIndex(hMainPanel, MainCtl::RINGport, index, label, sizeof label) < 0)
    return nullptr;
  const std::string device = DeviceOfLabel(label);
  return device.empty() ? nullptr : devlink::OpenSerial(device);
}

}  // namespace

void InitPortList() {
  ui::ClearListCtrl(hMainPanel, MainCtl::RINGport);
  if (devlink::CurrentUsbDriver().probe(devlink::kUsbDescription))
    ui::InsertListItem(hMainPanel, MainCtl::RINGport, -1, kUsbLabel, kUsbLinkValue);
  const std::string dir = ProjectDir();
  for (short n = kFirstCom; n <= kLastCom; ++n) {
    const std::string device = devlink::SerialDevicePath(dir, n);
    if (device.empty() || !devlink::ProbeSerial(device)) continue;
    char label[kLabelSize];
    std::snprintf(label, sizeof label, "COM%hd", n);
    ui::InsertListItem(hMainPanel, MainCtl::RINGport, -1, label, n);
  }
  // A remembered link that is gone leaves the ring on its first item.
  ui::SetCtrlIndex(hMainPanel, MainCtl::RINGport, 0);
  ui::SetCtrlVal(hMainPanel, MainCtl::RINGport, static_cast<int>(InitData.comPort));
}

void OpenCommPort() {
  if (fCommOpen) return;
  int value = 0;
  openLink = OpenSelected(&value);
  if (openLink != nullptr) {
    fCommOpen = true;
    fUsbLink = value <= 0;
    return;
  }
  fCommOpen = false;
  ui::MessagePopup("Open Communication", "Can't connect...");
  InitData.comPort = 0;
}

void CloseCommPort() {
  if (fCommOpen) openLink.reset();
  fCommOpen = false;
}

void PurgeRxBuffer() {
  if (openLink != nullptr) openLink->flushInput();
}

void PurgeTxBuffer() {
  if (openLink != nullptr) openLink->flushOutput();
}

devlink::Link* CurrentLink() {
  return openLink.get();
}

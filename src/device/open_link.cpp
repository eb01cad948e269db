#include "device/open_link.h"

#include <strings.h>

bool fCommOpen = false;
bool fUsbLink = false;

namespace device {
namespace {

constexpr int kFirstCom = 1;
constexpr int kLastCom = 255;

std::unique_ptr<devlink::Link> openLink;

}  // namespace

std::vector<PortChoice> AvailablePorts(const std::string& projectDir) {
  std::vector<PortChoice> ports;
  if (devlink::CurrentUsbDriver().probe(devlink::kUsbDescription))
    ports.push_back({kUsbLabel, kUsbLinkValue});
  for (int n = kFirstCom; n <= kLastCom; ++n) {
    const std::string device = devlink::SerialDevicePath(projectDir, n);
    if (device.empty() || !devlink::ProbeSerial(device)) continue;
    ports.push_back({"COM" + std::to_string(n), n});
  }
  return ports;
}

std::unique_ptr<devlink::Link> OpenNamedLink(const std::string& projectDir, const std::string& name,
                                             bool* usb) {
  *usb = name == kUsbLabel || strcasecmp(name.c_str(), "usb") == 0;
  if (*usb) return devlink::CurrentUsbDriver().open(devlink::kUsbDescription);
  if (name.find('/') != std::string::npos) return devlink::OpenSerial(name);
  const std::string device = devlink::SerialDevicePath(projectDir, devlink::ComNumber(name));
  return device.empty() ? nullptr : devlink::OpenSerial(device);
}

void AdoptLink(std::unique_ptr<devlink::Link> link, bool usb) {
  openLink = std::move(link);
  fCommOpen = openLink != nullptr;
  if (fCommOpen) fUsbLink = usb;
}

void CloseLink() {
  openLink.reset();
  fCommOpen = false;
}

devlink::Link* CurrentLink() {
  return openLink.get();
}

}  // namespace device

void PurgeRxBuffer() {
  if (device::CurrentLink() != nullptr) device::CurrentLink()->flushInput();
}

void PurgeTxBuffer() {
  if (device::CurrentLink() != nullptr) device::CurrentLink()->flushOutput();
}

/*
 * Lists the links that can be opened, opens one by the name an operator gives, and installs or
 * drops it as a unit's open link. SurveyPorts checks the USB adapter first, then each COM number,
 * and sorts what it finds into available and denied ports. OpenNamedLink turns a name into the
 * adapter, a network server or a serial device through SerialDeviceOf. OpenFailureText turns the
 * reported reason into operator text. AdoptLink and CloseLink keep unit.open in step with
 * unit.link, and the overloads without a unit act on ProgramLink().
 */
#include "device/open_link.h"

#include <strings.h>

namespace device {
namespace {

constexpr int kFirstCom = 1;
constexpr int kLastCom = 255;

}  // namespace

PortSurvey SurveyPorts(const std::string& projectDir) {
  PortSurvey survey;
  // The adapter is offered when its probe succeeds. Otherwise, a device the driver reports but may
  // not open is listed as denied under the USB group.
  if (devlink::CurrentUsbDriver().probe(devlink::kUsbDescription)) {
    survey.available.push_back({kUsbLabel, kUsbLinkValue});
  } else if (const std::string usb = devlink::CurrentUsbDriver().deniedDevice(); !usb.empty()) {
    survey.denied.push_back({kUsbLabel, usb, devlink::kUsbGroup});
  }
  for (int n = kFirstCom; n <= kLastCom; ++n) {
    const std::string device = devlink::SerialDevicePath(projectDir, n);
    // A COM number with no device path behind it is skipped.
    if (device.empty()) continue;
    const std::string label = "COM" + std::to_string(n);
    switch (devlink::ProbeSerialAccess(device)) {
      case devlink::PortAccess::Free:
        survey.available.push_back({label, n});
        break;
      case devlink::PortAccess::Denied:
        survey.denied.push_back({label, device, devlink::DeviceGroup(device)});
        break;
      // Any other access result, such as in use or missing, leaves the port out of both lists.
      default:
        break;
    }
  }
  return survey;
}

std::vector<PortChoice> AvailablePorts(const std::string& projectDir) {
  return SurveyPorts(projectDir).available;
}

std::string AccessAdvice(const std::string& group) {
  if (group.empty()) return "ask the administrator for access";
  return "join the group " + group + ": sudo adduser $USER " + group + ", then log in again";
}

std::string OpenFailureText(const std::string& projectDir, const std::string& name, bool usb,
                            devlink::PortAccess why) {
  // The checks run in this order: USB first, then a network name, and only then the serial reason.
  // For example, Denied on COM7 gives "permission denied (join the group …)" for the group of
  // COM7's device.
  if (usb) return "no adapter found, or in use by another program";
  if (IsNetworkLinkName(name)) return "the server cannot be reached, or did not answer in time";
  switch (why) {
    case devlink::PortAccess::Denied:
      return "permission denied (" +
             AccessAdvice(devlink::DeviceGroup(SerialDeviceOf(projectDir, name))) + ")";
    case devlink::PortAccess::InUse:
      return "in use by another program";
    case devlink::PortAccess::Missing:
      return "no such device";
    default:
      return "the driver refused it";
  }
}

std::string SerialDeviceOf(const std::string& projectDir, const std::string& name) {
  // "COM7" maps to SerialDevicePath(projectDir, 7), "/dev/ttyUSB0" is returned unchanged, and a
  // network name gives "".
  if (IsNetworkLinkName(name)) return "";
  if (name.find('/') != std::string::npos) return name;
  return devlink::SerialDevicePath(projectDir, devlink::ComNumber(name));
}

std::unique_ptr<devlink::Link> OpenNamedLink(const std::string& projectDir, const std::string& name,
                                             bool* usb, devlink::PortAccess* why,
                                             std::string* refusal) {
  *usb = name == kUsbLabel || strcasecmp(name.c_str(), "usb") == 0;
  // For the adapter, neither *why nor `refusal` is touched.
  if (*usb) return devlink::CurrentUsbDriver().open(devlink::kUsbDescription);
  if (refusal != nullptr) refusal->clear();
  if (IsNetworkLinkName(name)) {
    // *why is set to Refused before parsing, so an address that does not parse also ends as
    // Refused with nullptr.
    if (why != nullptr) *why = devlink::PortAccess::Refused;
    const std::optional<NetworkAddress> address = ParseNetworkAddress(name);
    return address ? devlink::OpenNetwork(*address, name, refusal) : nullptr;
  }
  const std::string device = SerialDeviceOf(projectDir, name);
  if (device.empty()) {
    if (why != nullptr) *why = devlink::PortAccess::Missing;
    return nullptr;
  }
  return devlink::OpenSerial(device, devlink::kSerialByteTime, why);
}

void AdoptLink(UnitLink& unit, std::unique_ptr<devlink::Link> link, bool usb) {
  unit.link = std::move(link);
  // A null link leaves unit.usb as it was, so it still tells the kind of the last link that
  // opened.
  unit.open = unit.link != nullptr;
  if (unit.open) unit.usb = usb;
}

void CloseLink(UnitLink& unit) {
  unit.link.reset();
  unit.open = false;
}

void PurgeRxBuffer(UnitLink& unit) {
  // On a closed link the purge does nothing, and the same holds for the transmit side.
  if (unit.link != nullptr) unit.link->flushInput();
}

void PurgeTxBuffer(UnitLink& unit) {
  if (unit.link != nullptr) unit.link->flushOutput();
}

void AdoptLink(std::unique_ptr<devlink::Link> link, bool usb) {
  AdoptLink(ProgramLink(), std::move(link), usb);
}

void CloseLink() {
  CloseLink(ProgramLink());
}

devlink::Link* CurrentLink() {
  return ProgramLink().link.get();
}

}  // namespace device

void PurgeRxBuffer() {
  device::PurgeRxBuffer(device::ProgramLink());
}

void PurgeTxBuffer() {
  device::PurgeTxBuffer(device::ProgramLink());
}

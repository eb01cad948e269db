// Whether a vendor's USB device is plugged in, read from sysfs: a few small files, where asking
// libusb would start it and enumerate every device through udev.
#include <filesystem>
#include <fstream>
#include <system_error>

#include "link/link.h"

namespace devlink {
namespace {

namespace fs = std::filesystem;

// sysfs lists every bus the kernel has registered; without a usb bus no USB device is there.
bool NoUsbBus(const fs::path& busFolder) {
  std::error_code error;
  if (!fs::is_directory(busFolder, error)) return false;
  return !fs::exists(busFolder / "usb", error) && !error;
}

// The vendor id of a device folder; "" for an entry without one (an interface of a device).
std::string VendorOf(const fs::path& device) {
  std::ifstream in(device / "idVendor");
  std::string vendor;
  in >> vendor;
  return vendor;
}

}  // namespace

UsbPresence UsbVendorPresence(const std::string& busFolder, const std::string& vendorId) {
  std::error_code error;
  fs::directory_iterator device(fs::path(busFolder) / "usb" / "devices", error);
  if (error) return NoUsbBus(busFolder) ? UsbPresence::Absent : UsbPresence::Unknown;
  for (; device != fs::directory_iterator(); device.increment(error)) {
    if (VendorOf(device->path()) == vendorId) return UsbPresence::Present;
  }
  return error ? UsbPresence::Unknown : UsbPresence::Absent;
}

}  // namespace devlink

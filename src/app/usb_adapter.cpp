/*
 * Wraps a driver from a loadable module behind devlink::UsbDriver. Each call first resolves the
 * module's driver, which is loaded only when sysfs does not report the adapter's vendor absent,
 * then forwards to it. With no driver, open gives nullptr, probe gives false and deniedDevice
 * gives an empty string. A failed load is remembered and reported once. InstallUsbDriver registers
 * a single static instance as the program's driver.
 */
#include "app/usb_adapter.h"

#include <utility>

#include "link/usb_module.h"
#include "platform/ui.h"

namespace {

constexpr const char* kTitle = "USB Adapter";
constexpr const char* kNotLoadedText =
    "The USB adapter cannot be used: its driver could not be loaded. The serial ports and the "
    "network links can be used as before.";

}  // namespace

UsbModuleDriver::UsbModuleDriver(std::string busFolder, std::string module)
    : busFolder_(std::move(busFolder)), module_(std::move(module)) {}

std::unique_ptr<devlink::Link> UsbModuleDriver::open(const std::string& description) {
  devlink::UsbDriver* usb = driver();
  return usb != nullptr ? usb->open(description) : nullptr;
}

bool UsbModuleDriver::probe(const std::string& description) {
  devlink::UsbDriver* usb = driver();
  return usb != nullptr && usb->probe(description);
}

std::string UsbModuleDriver::deniedDevice() {
  devlink::UsbDriver* usb = driver();
  return usb != nullptr ? usb->deniedDevice() : "";
}

devlink::UsbDriver* UsbModuleDriver::driver() {
  // Once the driver is loaded, or once loading has failed, that result stands for every later
  // call; an absent vendor is not cached.
  if (driver_ != nullptr || failed_) return driver_;
  // Looked at each time: the adapter may be plugged in after start-up.
  if (devlink::UsbVendorPresence(busFolder_, devlink::kFtdiVendorId) ==
      devlink::UsbPresence::Absent)
    return nullptr;
  std::string error;
  driver_ = platform::LoadModuleTable<devlink::UsbDriver>(module_.c_str(),
                                                          devlink::USB_MODULE_ENTRY, &error);
  if (driver_ == nullptr) {
    failed_ = true;
    platform::MessagePopup(kTitle, kNotLoadedText, error);
  }
  return driver_;
}

void InstallUsbDriver() {
  static UsbModuleDriver driver(devlink::kSysBusFolder, devlink::USB_MODULE);
  devlink::SetUsbDriver(&driver);
}

// The USB adapter as the panel tool reaches it. libftdi1, with libusb and libudev behind it,
// costs start-up time and memory on every machine, and most have no adapter: the driver is a
// module (link/usb_module.h), loaded the first time the tool looks for the adapter while sysfs
// shows a device of the adapter's chip maker plugged in (libftdi1 lists that maker's chips alone,
// so no other device could be the adapter), or cannot tell.
#pragma once

#include <memory>
#include <string>

#include "link/link.h"

class UsbModuleDriver final : public devlink::UsbDriver {
 public:
  // Looks in `busFolder` (sysfs's /sys/bus) and loads the module `module`.
  UsbModuleDriver(std::string busFolder, std::string module);

  std::unique_ptr<devlink::Link> open(const std::string& description) override;
  bool probe(const std::string& description) override;
  std::string deniedDevice() override;

  bool loaded() const { return driver_ != nullptr; }

 private:
  // The module's driver; nullptr when no adapter can be plugged in, or when the module cannot be
  // loaded (the operator is told once).
  devlink::UsbDriver* driver();

  std::string busFolder_;
  std::string module_;
  devlink::UsbDriver* driver_ = nullptr;
  bool failed_ = false;
};

// Installs the driver on the module as the program's (once; later calls change nothing).
void InstallUsbDriver();

// A scratch stand-in for sysfs's /sys/bus, listing the USB devices a test says are plugged in
// the way the kernel does: usb/devices/<name>/idVendor, four hex digits and a newline. Removed
// again at the end.
#pragma once

#include <string>

namespace testing_support {

class FakeSysBus {
 public:
  FakeSysBus();  // a bus folder without usb/: a kernel without USB
  ~FakeSysBus();
  FakeSysBus(const FakeSysBus&) = delete;
  FakeSysBus& operator=(const FakeSysBus&) = delete;

  const std::string& path() const { return path_; }
  // A device folder; without `vendor` it has no idVendor, as an interface of a device has none.
  void plugUsb(const std::string& name, const std::string& vendor = "") const;

 private:
  std::string path_;
};

}  // namespace testing_support

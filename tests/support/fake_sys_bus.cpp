/*
 * Makes a scratch folder that plays /sys/bus and adds device folders under usb/devices on request;
 * the folder goes with the object.
 */
#include "fake_sys_bus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "scratch_folder.h"

namespace testing_support {

namespace fs = std::filesystem;

FakeSysBus::FakeSysBus() : path_(MakeScratchFolder("orvane-sys-bus")) {}

FakeSysBus::~FakeSysBus() {
  RemoveScratchFolder(path_);
}

void FakeSysBus::plugUsb(const std::string& name, const std::string& vendor) const {
  const fs::path device = fs::path(path_) / "usb" / "devices" / name;
  std::error_code ec;
  fs::create_directories(device, ec);
  if (ec) ADD_FAILURE() << "cannot make " << device << ": " << ec.message();
  // An empty vendor leaves the device folder without an idVendor file.
  if (vendor.empty()) return;
  std::ofstream(device / "idVendor") << vendor << '\n';
}

}  // namespace testing_support

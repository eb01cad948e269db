#include "fake_sys_bus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace testing_support {

namespace fs = std::filesystem;

FakeSysBus::FakeSysBus() {
  std::string pattern = (fs::temp_directory_path() / "orvane-sys-bus-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a scratch bus folder";
    return;
  }
  path_ = pattern;
}

FakeSysBus::~FakeSysBus() {
  if (path_.empty()) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void FakeSysBus::plugUsb(const std::string& name, const std::string& vendor) const {
  const fs::path device = fs::path(path_) / "usb" / "devices" / name;
  std::error_code ec;
  fs::create_directories(device, ec);
  if (ec) ADD_FAILURE() << "cannot make " << device << ": " << ec.message();
  if (vendor.empty()) return;
  std::ofstream(device / "idVendor") << vendor << '\n';
}

}  // namespace testing_support

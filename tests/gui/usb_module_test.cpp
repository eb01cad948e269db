// The panel tool's USB driver: its module, and libftdi1 with it, is loaded only when sysfs shows
// a device of the adapter's chip maker or cannot tell; a module that cannot be loaded is told to
// the operator once, and the adapter is then simply not found.
#include "link/usb_module.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/usb_adapter.h"
#include "fake_sys_bus.h"
#include "recording_popups.h"

namespace {

using testing_support::FakeSysBus;
using testing_support::Popup;
using testing_support::RecordingPopups;

constexpr const char* kMissingModule = "orvane-usb-missing";

bool LibftdiMapped() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("libftdi1.so") != std::string::npos) return true;
  return false;
}

void ExpectNoAdapter(UsbModuleDriver& driver) {
  EXPECT_FALSE(driver.probe(devlink::kUsbDescription));
  EXPECT_EQ(driver.deniedDevice(), "");
  EXPECT_EQ(driver.open(devlink::kUsbDescription), nullptr);
}

// First in this file: no test before it has loaded the module into the process.
TEST(UsbModule, IsNotLoadedWithoutADeviceOfTheAdaptersMaker) {
  RecordingPopups popups;
  FakeSysBus noUsb;
  FakeSysBus others;
  others.plugUsb("usb1", "1d6b");
  others.plugUsb("1-1", "046d");
  for (const FakeSysBus* bus : {&noUsb, &others}) {
    UsbModuleDriver driver(bus->path(), devlink::USB_MODULE);
    ExpectNoAdapter(driver);
    EXPECT_FALSE(driver.loaded());
  }
  EXPECT_FALSE(LibftdiMapped());
  EXPECT_TRUE(popups.seen().empty());
}

// There is no USB hardware on the test machines: libftdi1, loaded for real, finds no adapter.
TEST(UsbModule, IsLoadedWithADeviceOfTheAdaptersMaker) {
  RecordingPopups popups;
  FakeSysBus bus;
  bus.plugUsb("usb1", "1d6b");
  bus.plugUsb("1-2", devlink::kFtdiVendorId);
  UsbModuleDriver driver(bus.path(), devlink::USB_MODULE);
  ExpectNoAdapter(driver);
  EXPECT_TRUE(driver.loaded());
  EXPECT_TRUE(LibftdiMapped());
  EXPECT_TRUE(popups.seen().empty());
}

class UsbModuleMissing : public testing::TestWithParam<bool> {};

TEST_P(UsbModuleMissing, IsToldOnce) {
  const bool sysfsReadable = GetParam();
  RecordingPopups popups;
  FakeSysBus bus;
  bus.plugUsb("1-2", devlink::kFtdiVendorId);
  UsbModuleDriver driver(sysfsReadable ? bus.path() : bus.path() + "/missing", kMissingModule);
  ExpectNoAdapter(driver);
  ExpectNoAdapter(driver);
  EXPECT_FALSE(driver.loaded());
  ASSERT_EQ(popups.seen().size(), 1u);
  const Popup& told = popups.seen()[0];
  EXPECT_EQ(told.kind, Popup::Message);
  EXPECT_EQ(told.title, "USB Adapter");
  EXPECT_EQ(told.text,
            "The USB adapter cannot be used: its driver could not be loaded. The serial ports and "
            "the network links can be used as before.");
  EXPECT_NE(told.details.find(kMissingModule), std::string::npos) << told.details;
}

INSTANTIATE_TEST_SUITE_P(Sysfs, UsbModuleMissing, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "AdapterListed" : "Unreadable");
                         });

}  // namespace

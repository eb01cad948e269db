// Whether a USB device of the adapter's chip maker is plugged in, as sysfs lists the devices.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fake_sys_bus.h"
#include "link/link.h"

namespace {

using devlink::UsbPresence;
using testing_support::FakeSysBus;

struct Case {
  const char* name;
  std::vector<std::pair<std::string, std::string>> devices;  // folder, vendor id ("" for none)
  UsbPresence expected;
};

class UsbVendorPresence : public testing::TestWithParam<Case> {};

TEST_P(UsbVendorPresence, ReadsTheDevicesVendorIds) {
  FakeSysBus bus;
  for (const auto& [name, vendor] : GetParam().devices) bus.plugUsb(name, vendor);
  EXPECT_EQ(devlink::UsbVendorPresence(bus.path(), devlink::kFtdiVendorId), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sysfs, UsbVendorPresence,
    testing::Values(Case{"AdapterAmongOthers",
                         {{"usb1", "1d6b"}, {"1-1", "046d"}, {"1-1:1.0", ""}, {"1-2", "0403"}},
                         UsbPresence::Present},
                    Case{"OtherMakersOnly",
                         {{"usb1", "1d6b"}, {"1-1", "046d"}, {"1-1:1.0", ""}, {"1-3", "4030"}},
                         UsbPresence::Absent},
                    Case{"RootHubsOnly", {{"usb1", "1d6b"}, {"usb2", "1d6b"}}, UsbPresence::Absent},
                    Case{"NoUsbBus", {}, UsbPresence::Absent}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Without sysfs nothing tells the adapter is absent.
TEST(UsbVendorPresenceUnknown, WithoutTheBusFolder) {
  EXPECT_EQ(devlink::UsbVendorPresence("/nonexistent/sys/bus", devlink::kFtdiVendorId),
            UsbPresence::Unknown);
}

}  // namespace

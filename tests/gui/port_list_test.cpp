// The link choice on the real MAIN panel: which links the ring lists, which one it selects, and
// opening the chosen one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/com_port.h"
#include "app/panels.h"
#include "app/settings.h"
#include "app/startup.h"
#include "app/usb_adapter.h"
#include "fake_sys_bus.h"
#include "platform/ui.h"
#include "project_dir.h"
#include "pty_usb_driver.h"
#include "recording_popups.h"
#include "screen.h"
#include "sim_process.h"

namespace {

using testing_support::FakeSysBus;
using testing_support::ProjectDir;
using testing_support::PtyUsbDriver;
using testing_support::RecordingPopups;
using testing_support::SimProcess;

struct Item {
  std::string label;
  int value;
  bool operator==(const Item&) const = default;
};

std::vector<Item> RingItems() {
  int count = 0;
  EXPECT_GE(platform::GetNumListItems(hMainPanel, MainCtl::RINGport, &count), 0);
  std::vector<Item> items;
  for (int i = 0; i < count; ++i) {
    char label[32] = {};
    int value = 0;
    platform::GetLabelFromIndex(hMainPanel, MainCtl::RINGport, i, label, sizeof label);
    platform::GetValueFromIndex(hMainPanel, MainCtl::RINGport, i, &value);
    items.push_back({label, value});
  }
  return items;
}

bool Listed(int value) {
  for (const Item& item : RingItems())
    if (item.value == value) return true;
  return false;
}

int SelectedIndex() {
  int index = -1;
  platform::GetCtrlIndex(hMainPanel, MainCtl::RINGport, &index);
  return index;
}

int SelectedValue() {
  int value = 0;
  EXPECT_GE(platform::GetCtrlVal(hMainPanel, MainCtl::RINGport, &value), 0);
  return value;
}

class PortList : public ::testing::Test {
 protected:
  void SetUp() override {
    if (hMainPanel <= 0) {
      RegisterCallbacks();
      ASSERT_TRUE(LoadMainPanel());
    }
    InitData = {};
  }
  void TearDown() override {
    CloseCommPort();
    devlink::SetUsbDriverForTesting(nullptr);  // a driver a test installed is gone with it
  }

  ProjectDir dir_;
  SimProcess sim_;
  RecordingPopups popups_;
};

TEST_F(PortList, ALinkedPortIsListedUnderItsNumberInOrder) {
  dir_.linkPort(7, sim_.ptyPath());  // wins over COM7's own device
  dir_.linkPort(200, sim_.ptyPath());
  InitPortList();
  const std::vector<Item> items = RingItems();
  ASSERT_TRUE(Listed(7));
  ASSERT_TRUE(Listed(200));
  // The local links; the ring's end belongs to the network links and "Network link...".
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.back(), (Item{"Network link...", kNetworkPromptValue}));
  for (std::size_t i = 0; i + 1 < items.size(); ++i) {
    EXPECT_EQ(items[i].label, "COM" + std::to_string(items[i].value));
    if (i > 0) {
      EXPECT_LT(items[i - 1].value, items[i].value);
    }
  }
}

TEST_F(PortList, APortInUseIsLeftOut) {
  dir_.linkPort(200, sim_.ptyPath());
  auto held = devlink::OpenSerial(sim_.ptyPath());  // as another program would hold it
  ASSERT_NE(held, nullptr);
  InitPortList();
  EXPECT_FALSE(Listed(200));
  held.reset();
  InitPortList();
  EXPECT_TRUE(Listed(200));
}

TEST_F(PortList, TheRememberedChoiceIsSelectedElseTheFirstItem) {
  dir_.linkPort(200, sim_.ptyPath());
  dir_.linkPort(201, sim_.ptyPath());
  InitData.comPort = 201;
  InitPortList();
  EXPECT_EQ(SelectedValue(), 201);

  for (std::int16_t gone : {0, 150}) {
    // Moved away from the first item first, so that staying there is the list's doing.
    platform::SetCtrlVal(hMainPanel, MainCtl::RINGport, 201);
    InitData.comPort = gone;
    InitPortList();
    EXPECT_EQ(SelectedIndex(), 0) << gone;
  }
}

TEST_F(PortList, TheUsbAdapterComesFirstWhenPresentAndFree) {
  dir_.linkPort(200, sim_.ptyPath());
  SimProcess adapterSim;
  {
    PtyUsbDriver usb(adapterSim.ptyPath());
    InitData.comPort = -1;
    InitPortList();
    ASSERT_FALSE(RingItems().empty());
    EXPECT_EQ(RingItems()[0], (Item{"V_CAN", -1}));
    EXPECT_EQ(SelectedValue(), -1);

    auto held = usb.open(devlink::kUsbDescription);  // another program has the adapter
    ASSERT_NE(held, nullptr);
    InitPortList();
    EXPECT_FALSE(Listed(-1));
  }
  PtyUsbDriver other(adapterSim.ptyPath(), "USB Serial Converter");
  InitPortList();
  EXPECT_FALSE(Listed(-1));
  EXPECT_TRUE(Listed(200));
}

// An adapter is plugged in but its driver's module is gone: the operator is told once, and the
// serial ports are listed and opened as ever.
TEST_F(PortList, AnAdapterWhoseDriverCannotBeLoadedLeavesTheSerialPorts) {
  dir_.linkPort(200, sim_.ptyPath());
  FakeSysBus bus;
  bus.plugUsb("1-2", devlink::kFtdiVendorId);
  UsbModuleDriver usb(bus.path(), "orvane-usb-missing");
  devlink::SetUsbDriverForTesting(&usb);
  InitData.comPort = 200;
  InitPortList();
  EXPECT_FALSE(Listed(-1));
  EXPECT_EQ(SelectedValue(), 200);
  ASSERT_EQ(popups_.seen().size(), 1u);
  EXPECT_EQ(popups_.seen()[0].title, "USB Adapter");

  InitPortList();  // Rescan
  EXPECT_TRUE(Listed(200));
  OpenCommPort();
  EXPECT_TRUE(fCommOpen);
  EXPECT_EQ(popups_.seen().size(), 1u);
}

TEST_F(PortList, OpeningFollowsTheRing) {
  dir_.linkPort(200, sim_.ptyPath());
  dir_.linkPort(201, sim_.ptyPath());
  InitData.comPort = 200;
  InitPortList();
  platform::SetCtrlVal(hMainPanel, MainCtl::RINGport, 201);
  OpenCommPort();
  ASSERT_TRUE(fCommOpen);
  EXPECT_FALSE(fUsbLink);
  EXPECT_EQ(InitData.comPort, 201);
  EXPECT_NE(device::CurrentLink(), nullptr);
  EXPECT_FALSE(devlink::ProbeSerial(sim_.ptyPath()));  // ours now

  OpenCommPort();  // already open: nothing happens, nothing is shown
  EXPECT_TRUE(fCommOpen);
  EXPECT_TRUE(popups_.seen().empty());

  CloseCommPort();
  EXPECT_FALSE(fCommOpen);
  EXPECT_EQ(device::CurrentLink(), nullptr);
  EXPECT_TRUE(devlink::ProbeSerial(sim_.ptyPath()));
  CloseCommPort();
  EXPECT_FALSE(fCommOpen);
}

TEST_F(PortList, AFailedOpenTellsTheOperatorAndForgetsTheChoice) {
  dir_.linkPort(200, sim_.ptyPath());
  InitData.comPort = 200;
  InitPortList();
  ASSERT_EQ(SelectedValue(), 200);
  auto held = devlink::OpenSerial(sim_.ptyPath());  // taken since the list was built
  ASSERT_NE(held, nullptr);
  OpenCommPort();
  EXPECT_FALSE(fCommOpen);
  EXPECT_EQ(InitData.comPort, 0);
  ASSERT_EQ(popups_.seen().size(), 1u);
  EXPECT_EQ(popups_.seen()[0].title, "Open Communication");
  EXPECT_EQ(popups_.seen()[0].text, "Can't connect...");

  // With nothing to choose from, the same.
  popups_.clear();
  InitData.comPort = 200;
  platform::ClearListCtrl(hMainPanel, MainCtl::RINGport);
  OpenCommPort();
  EXPECT_FALSE(fCommOpen);
  EXPECT_EQ(InitData.comPort, 0);
  ASSERT_EQ(popups_.seen().size(), 1u);
  EXPECT_EQ(popups_.seen()[0].text, "Can't connect...");
}

}  // namespace

// A serial port that is there but not the user's to open is named under "Connection" on MAIN,
// with the group to join, instead of just missing from the ring.
//
// Root opens any device whatever its mode, so when the tests run as root this test runs as the
// user nobody (see tests/CMakeLists.txt).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/com_port.h"
#include "app/connection.h"
#include "app/panels.h"
#include "app/settings.h"
#include "app/startup.h"
#include "platform/ui.h"
#include "port_choice.h"
#include "project_dir.h"
#include "pty_usb_driver.h"
#include "recording_popups.h"
#include "screen.h"
#include "sim_process.h"

namespace {

using testing_support::ProjectDir;
using testing_support::RecordingPopups;
using testing_support::SimProcess;

bool Listed(int value) {
  int count = 0;
  platform::GetNumListItems(hMainPanel, MainCtl::RINGport, &count);
  for (int i = 0; i < count; ++i) {
    int item = 0;
    platform::GetValueFromIndex(hMainPanel, MainCtl::RINGport, i, &item);
    if (item == value) return true;
  }
  return false;
}

std::string AccessLine() {
  char text[512] = "?";
  platform::GetCtrlVal(hMainPanel, MainCtl::TMportAccess, text, sizeof text);
  return text;
}

int AccessLineShown() {
  int shown = -1;
  platform::GetCtrlAttribute(hMainPanel, MainCtl::TMportAccess, platform::ATTR_VISIBLE, &shown);
  return shown;
}

// Whether the line under "Connection" names `sentence` on a line of its own. The machine's own
// ports may be named beside it (a serial port only root may open, say).
bool Tells(const std::string& sentence) {
  return AccessLineShown() == 1 &&
         ("\n" + AccessLine() + "\n").find("\n" + sentence + "\n") != std::string::npos;
}

bool Mentions(const std::string& label) {
  return AccessLine().find(label + " (") != std::string::npos;
}

void PressRescan() {
  Rescan(hMainPanel, MainCtl::CBrescan, platform::EVENT_COMMIT, nullptr, 0, 0);
}

class DeniedPort : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterCallbacks();
    loaded = LoadMainPanel();
  }
  void SetUp() override {
    ASSERT_NE(geteuid(), 0u) << "root opens every device; run this test as another user";
    ASSERT_TRUE(loaded);
  }

  static inline bool loaded = false;
  ProjectDir dir;
  SimProcess sim;
  RecordingPopups popups;
};

TEST_F(DeniedPort, ASerialPortIsNamedUnderConnectionWithTheGroupToJoin) {
  dir.linkPort(200, sim.ptyPath());

  PressRescan();
  EXPECT_TRUE(Listed(200));
  EXPECT_FALSE(Mentions("COM200"));

  // Its owner keeps no right to it; its group does.
  ASSERT_EQ(chmod(sim.ptyPath().c_str(), 0060), 0);
  PressRescan();
  EXPECT_FALSE(Listed(200));
  const std::string group = testing_support::GroupOf(sim.ptyPath());
  EXPECT_TRUE(Tells("No access to COM200 (" + dir.file("ports/com200") + "): join the group " +
                    group + ": sudo adduser $USER " + group + ", then log in again."))
      << AccessLine();
  EXPECT_TRUE(popups.seen().empty()) << "a line on the panel, not a popup";

  // Chosen while it was open to the user, then taken away: the link button says why it fails.
  ASSERT_EQ(chmod(sim.ptyPath().c_str(), 0600), 0);
  PressRescan();
  ASSERT_EQ(platform::SetCtrlVal(hMainPanel, MainCtl::RINGport, 200), 0);
  ASSERT_EQ(chmod(sim.ptyPath().c_str(), 0060), 0);
  CommOnOff(hMainPanel, MainCtl::TBcom, platform::EVENT_COMMIT, nullptr, 0, 0);
  ASSERT_EQ(popups.seen().size(), 1u);
  EXPECT_EQ(popups.seen()[0].title, "Open Communication");
  EXPECT_EQ(popups.seen()[0].text, "Can't connect...");
  EXPECT_EQ(popups.seen()[0].details, "Link: COM200 (" + dir.file("ports/com200") +
                                          ")\npermission denied (join the group " + group +
                                          ": sudo adduser $USER " + group + ", then log in again)");

  ASSERT_EQ(chmod(sim.ptyPath().c_str(), 0600), 0);
  PressRescan();
  EXPECT_TRUE(Listed(200));
  EXPECT_FALSE(Mentions("COM200"));
}

// The adapter's product string cannot be read without access: a device of its kind that is there
// is named with the group its udev rule gives it to.
TEST_F(DeniedPort, TheUsbAdapterIsNamedWithPlugdev) {
  testing_support::PtyUsbDriver usb(sim.ptyPath());
  PressRescan();
  EXPECT_TRUE(Listed(device::kUsbLinkValue));
  EXPECT_FALSE(Mentions("V_CAN"));

  ASSERT_EQ(chmod(sim.ptyPath().c_str(), 0060), 0);
  PressRescan();
  EXPECT_FALSE(Listed(device::kUsbLinkValue));
  EXPECT_TRUE(Tells("No access to V_CAN (" + sim.ptyPath() +
                    "): join the group plugdev: sudo adduser $USER plugdev, then log in again."))
      << AccessLine();
  ASSERT_EQ(chmod(sim.ptyPath().c_str(), 0600), 0);
}

}  // namespace

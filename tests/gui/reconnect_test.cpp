// Reconnecting by itself: the simulator is killed (a pulled cable) and started again on the same
// COM port, with the LIVE panel in front and the real main timer's callback ticking.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/auto_reconnect.h"
#include "app/com_port.h"
#include "app/connection.h"
#include "app/live_poll.h"
#include "app/panel_handles.h"
#include "app/panel_switch.h"
#include "app/settings.h"
#include "app/startup.h"
#include "link/link.h"
#include "platform/ui.h"
#include "port_choice.h"
#include "project_dir.h"
#include "recording_popups.h"
#include "screen.h"
#include "sim_process.h"
#include "started_program_test.h"

using testing_support::ProjectDir;
using testing_support::RecordingPopups;
using testing_support::SimProcess;

namespace {

constexpr int kComPort = 7;
// The supervision counts ticks, not seconds, and an attempt comes once a period has passed: the
// test ticks faster than the main timer and shortens the period and the link's time-out, so that
// it waits only for the attempts it counts.
constexpr int kTickMs = 50;
constexpr double kShortReconnectPeriod = 0.25;
constexpr int kShortLinkTimeoutMs = 150;
// Long enough for several attempts, had one been made.
constexpr double kSeveralAttempts = 4 * kShortReconnectPeriod;

class ReconnectTest : public testing_support::StartedProgramTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(started, 0);
    SetReconnectPeriodForTesting(kShortReconnectPeriod);
    devlink::SetLinkTimeoutMsForTesting(kShortLinkTimeoutMs);
    sim = std::make_unique<SimProcess>();
    ASSERT_TRUE(testing_support::ChoosePort(*dir, kComPort, sim->ptyPath()));
    CommOnOff(hMainPanel, MainCtl::TBcom, platform::EVENT_COMMIT, nullptr, 0, 0);
    ASSERT_TRUE(fCommOpen);
    Live(hMainPanel, MainCtl::CBlive, platform::EVENT_COMMIT, nullptr, 0, 0);
    Tick();
  }
  void TearDown() override {
    SetAutoReconnect(0);
    CloseCommPort();
    Tick();
    SetReconnectPeriodForTesting(kReconnectPeriod);
    devlink::SetLinkTimeoutMsForTesting(devlink::kLinkTimeoutMs);
  }

  static void Tick() {
    MainTimer(hMainPanel, MainCtl::TIMglobal, platform::EVENT_TIMER_TICK, nullptr, 0, 0);
  }
  // Ticks at the main timer's pace for `seconds`, or until `done` holds.
  template <typename Done>
  static void TickFor(double seconds, Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
      Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
    }
  }
  // The operator ticks or clears the check box on MAIN.
  static void SetAutoReconnect(int on) {
    platform::SetCtrlVal(hMainPanel, MainCtl::TBautoReconnect, on);
    AutoReconnect(hMainPanel, MainCtl::TBautoReconnect, platform::EVENT_COMMIT, nullptr, 0, 0);
  }
  // The controller dies: the supervision closes the link after its failed ticks. Then it comes
  // back on the same COM port.
  void PullAndReplug() {
    sim->kill();
    TickFor(10, [] { return !fCommOpen; });
    ASSERT_FALSE(fCommOpen) << "the supervision did not close the link";
    sim = std::make_unique<SimProcess>();
    dir->linkPort(kComPort, sim->ptyPath());
  }
  static double ShownVoltage() {
    double value = -1;
    platform::GetCtrlVal(hLivePanel, LiveCtl::NUMAD_vAc, &value);
    return value;
  }

  RecordingPopups popups;
  std::unique_ptr<SimProcess> sim;
};

TEST_F(ReconnectTest, OffByDefault) {
  int box = -1;
  platform::GetCtrlVal(hMainPanel, MainCtl::TBautoReconnect, &box);
  EXPECT_EQ(box, 0);
  EXPECT_FALSE(userSettings.autoReconnect);
}

TEST_F(ReconnectTest, OnItReconnectsAndShowsLiveValuesAgainWithoutAClick) {
  SetAutoReconnect(1);
  TickFor(5, [] { return ShownVoltage() >= 2048.0; });
  ASSERT_GE(ShownVoltage(), 2048.0);  // the simulator's converter reading is on show
  PullAndReplug();
  EXPECT_EQ(ShownVoltage(), 0.0);  // a closed link shows zeros

  TickFor(5, [] { return fCommOpen && ShownVoltage() >= 2048.0; });
  EXPECT_TRUE(fCommOpen);
  EXPECT_GE(ShownVoltage(), 2048.0);
  EXPECT_TRUE(popups.seen().empty());  // attempts are silent
  int linkToggle = -1;
  platform::GetCtrlVal(hMainPanel, MainCtl::TBcom, &linkToggle);
  EXPECT_EQ(linkToggle, 1);
}

TEST_F(ReconnectTest, OffTheLinkStaysClosed) {
  SetAutoReconnect(0);
  PullAndReplug();
  TickFor(kSeveralAttempts, [] { return fCommOpen; });
  EXPECT_FALSE(fCommOpen);
  EXPECT_TRUE(popups.seen().empty());
}

TEST_F(ReconnectTest, TheOperatorsOwnClickEndsTheAttempts) {
  SetAutoReconnect(1);
  sim->kill();
  TickFor(10, [] { return !fCommOpen; });
  ASSERT_FALSE(fCommOpen);
  ASSERT_TRUE(ReconnectPending());
  // The operator presses the link toggle while the controller is still gone: the usual popup.
  CommOnOff(hMainPanel, MainCtl::TBcom, platform::EVENT_COMMIT, nullptr, 0, 0);
  ASSERT_EQ(popups.seen().size(), 1u);
  EXPECT_EQ(popups.seen()[0].title, "Open Communication");
  EXPECT_FALSE(ReconnectPending());
  sim = std::make_unique<SimProcess>();
  dir->linkPort(kComPort, sim->ptyPath());
  TickFor(kSeveralAttempts, [] { return fCommOpen; });
  EXPECT_FALSE(fCommOpen);
}

TEST_F(ReconnectTest, TheChoiceIsKeptBesideTheSettingsFileNotInIt) {
  WriteInitFile();
  const std::string ini = dir->file("velkaris.ini");
  std::uint8_t before[INIT_FILE_SIZE];
  ASSERT_EQ(platform::FileToArray(ini.c_str(), before, sizeof before), 0);

  SetAutoReconnect(1);
  std::string text;
  ASSERT_EQ(platform::FileToText(dir->file("orvane-user.ini").c_str(), text, 1024), 0);
  EXPECT_EQ(text, "autoReconnect=1\n");
  WriteInitFile();
  std::uint8_t after[INIT_FILE_SIZE + 1];
  EXPECT_LT(platform::FileToArray(ini.c_str(), after, sizeof after), 0) << "velkaris.ini grew";
  ASSERT_EQ(platform::FileToArray(ini.c_str(), after, INIT_FILE_SIZE), 0);
  EXPECT_TRUE(std::equal(before, before + INIT_FILE_SIZE, after));

  // The next run reads it back.
  userSettings = {};
  platform::SetCtrlVal(hMainPanel, MainCtl::TBautoReconnect, 0);
  ReadUserSettings();
  EXPECT_TRUE(userSettings.autoReconnect);
  int box = -1;
  platform::GetCtrlVal(hMainPanel, MainCtl::TBautoReconnect, &box);
  EXPECT_EQ(box, 1);
}

}  // namespace

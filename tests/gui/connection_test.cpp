// Connecting to orvane-sim through a real pseudo-terminal, and the supervising main timer.
#include "app/connection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/com_port.h"
#include "app/link_check.h"
#include "app/live_display.h"
#include "app/panel_handles.h"
#include "app/panel_switch.h"
#include "app/send_read_flows.h"
#include "app/startup.h"
#include "device/controller_checks.h"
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
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr int kGreen = 0x00FF00;
constexpr int kBlack = 0x000000;
// Command 3 with the default LiveCommand 00 00 00 00 00 02 00.
const Bytes kPingFrame = {0xAA, 0xF0, 0x07, 0x03, 0x00, 0x04, 0x00,
                          0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x10};
// Command 14 asking for data set 0.
const Bytes kDataNameFrame = {0xAA, 0xF0, 0x01, 0x0E, 0x00, 0x04, 0x00, 0x13};

class ConnectionTest : public testing_support::StartedProgramTest {
 protected:
  void TearDown() override {
    CloseCommPort();
    fSendBusy = fReadBusy = false;
    Info(hMainPanel, MainCtl::CBinfo, platform::EVENT_COMMIT, nullptr, 0, 0);
    Tick();  // a good tick on MAIN with the link closed clears the failed-tick count
  }

  // The simulator becomes COM7, chosen in RINGport, and the operator presses TBcom.
  static void Connect(SimProcess& sim) {
    ASSERT_TRUE(testing_support::ChoosePort(*dir, 7, sim.ptyPath()));
    CommOnOff(hMainPanel, MainCtl::TBcom, platform::EVENT_COMMIT, nullptr, 0, 0);
  }
  static void Tick() {
    MainTimer(hMainPanel, MainCtl::TIMglobal, platform::EVENT_TIMER_TICK, nullptr, 0, 0);
  }

  // Anything else may have changed the toggle since the last tick; the tick puts it right.
  static void ScrambleToggle() {
    platform::SetCtrlVal(hMainPanel, MainCtl::TBcom, fCommOpen ? 0 : 1);
    platform::SetCtrlAttribute(hMainPanel, MainCtl::TBcom, platform::ATTR_ON_COLOR, 0xFF0000);
    platform::SetCtrlAttribute(hMainPanel, MainCtl::TBcom, platform::ATTR_TEXT_COLOR, 0xFF0000);
  }
  // Open: on, with the green face; closed: off. The text is black in both.
  static void ExpectToggleShows(bool open) {
    int value = -1, face = -1, text = -1;
    ASSERT_GE(platform::GetCtrlVal(hMainPanel, MainCtl::TBcom, &value), 0);
    ASSERT_GE(
        platform::GetCtrlAttribute(hMainPanel, MainCtl::TBcom, platform::ATTR_ON_COLOR, &face), 0);
    ASSERT_GE(
        platform::GetCtrlAttribute(hMainPanel, MainCtl::TBcom, platform::ATTR_TEXT_COLOR, &text),
        0);
    EXPECT_EQ(value, open ? 1 : 0);
    EXPECT_EQ(face, kGreen);
    EXPECT_EQ(text, kBlack);
  }
  static std::string VersionShown() {
    char text[256] = "";
    EXPECT_GE(platform::GetCtrlVal(hMainPanel, MainCtl::TMversion, text, sizeof text), 0);
    return text;
  }
};

struct ConnectCase {
  const char* name;
  std::vector<std::string> simArgs;
  bool staysOpen;
  const char* version;     // expected in TMversion; nullptr: not read
  const char* popupTitle;  // nullptr: silent
  const char* details;     // the popup's details: what differs from the controller served
};

const ConnectCase kConnects[] = {
    {"good controller", {}, true, "ORVANE 0004 c rev 12", nullptr, nullptr},
    {"empty version text", {"--version-text", ""}, true, "", nullptr, nullptr},
    {"other firmware code", {"--firmware-code", "5"}, false, nullptr, nullptr, nullptr},
    {"other parameter version",
     {"--par-version", "x"},
     false,
     nullptr,
     "SW 0004 par. x rev. 12",
     "parameter letter found 'x', expected 'c'"},
    {"no version text", {"--fault", "silence@1"}, false, ">Connection?<", nullptr, nullptr},
};

TEST_F(ConnectionTest, ConnectVerifiesTheController) {
  for (const ConnectCase& c : kConnects) {
    SCOPED_TRACE(c.name);
    SimProcess sim(c.simArgs);
    RecordingPopups popups;
    Connect(sim);
    EXPECT_EQ(fCommOpen, c.staysOpen);
    if (c.version != nullptr) {
      EXPECT_EQ(VersionShown(), c.version);
    }
    if (c.popupTitle == nullptr) {
      EXPECT_TRUE(popups.seen().empty());
    } else {
      ASSERT_EQ(popups.seen().size(), 1u);
      EXPECT_EQ(popups.seen()[0].title, c.popupTitle);
      EXPECT_EQ(popups.seen()[0].text, "Wrong Hardware/Firmware Revision");
      EXPECT_EQ(popups.seen()[0].details, c.details);
    }
    ScrambleToggle();
    Tick();
    ExpectToggleShows(c.staysOpen);

    // Pressing the toggle again disconnects; the next tick shows it.
    if (c.staysOpen) {
      CommOnOff(hMainPanel, MainCtl::TBcom, platform::EVENT_COMMIT, nullptr, 0, 0);
      EXPECT_FALSE(fCommOpen);
      ScrambleToggle();
      Tick();
      ExpectToggleShows(false);
    }
  }
}

TEST_F(ConnectionTest, FifthFailedTickInARowClosesTheLink) {
  SimProcess sim;
  Connect(sim);
  ASSERT_TRUE(fCommOpen);
  ASSERT_EQ(sim.command("fault bad-checksum@3").rfind("ok", 0), 0u);
  for (int tick = 1; tick <= 4; ++tick) {
    Tick();
    EXPECT_TRUE(fCommOpen) << tick;
  }
  Tick();
  EXPECT_FALSE(fCommOpen);
  ExpectToggleShows(false);  // on the same tick
}

TEST_F(ConnectionTest, GoodTickStartsTheCountAgain) {
  SimProcess sim;
  Connect(sim);
  ASSERT_TRUE(fCommOpen);
  ASSERT_EQ(sim.command("fault bad-checksum@3").rfind("ok", 0), 0u);
  for (int tick = 0; tick < 4; ++tick) Tick();
  ASSERT_EQ(sim.command("fault none").rfind("ok", 0), 0u);
  Tick();
  ASSERT_EQ(sim.command("fault bad-checksum@3").rfind("ok", 0), 0u);
  for (int tick = 1; tick <= 4; ++tick) {
    Tick();
    EXPECT_TRUE(fCommOpen) << tick;
  }
  Tick();
  EXPECT_FALSE(fCommOpen);
}

TEST_F(ConnectionTest, TickPollsThePanelInFront) {
  SimProcess sim;
  Connect(sim);
  ASSERT_TRUE(fCommOpen);
  Tick();

  // MAIN: a ping.
  sim.clearReceivedFrames();
  Tick();
  EXPECT_EQ(sim.receivedFrames(), std::vector<Bytes>{kPingFrame});

  // The first LIVE tick is a refresh: the data-set name and the identification, no ping.
  fLiveRefresh = false;
  Live(hMainPanel, MainCtl::CBlive, platform::EVENT_COMMIT, nullptr, 0, 0);
  sim.clearReceivedFrames();
  Tick();
  std::vector<Bytes> frames = sim.receivedFrames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames[0], kDataNameFrame);
  for (const Bytes& frame : frames) EXPECT_NE(frame[3], 0x03);
  EXPECT_FALSE(fLiveRefresh);  // the link is open

  // The next one is not.
  sim.clearReceivedFrames();
  Tick();
  frames = sim.receivedFrames();
  ASSERT_FALSE(frames.empty());
  for (const Bytes& frame : frames) EXPECT_NE(frame[3], 0x0E);

  // With the link closed every LIVE tick stays a refresh.
  CloseCommPort();
  Tick();
  EXPECT_TRUE(fLiveRefresh);
}

struct PingCase {
  const char* form;
  bool shortFormBefore;
  std::size_t frames;
  bool shortFormAfter;
};

TEST_F(ConnectionTest, PingFollowsTheControllersReplyForm) {
  for (const PingCase& c : {PingCase{"120", false, 1, false}, PingCase{"120", true, 2, false},
                            PingCase{"62", true, 1, true}, PingCase{"62", false, 2, true}}) {
    SCOPED_TRACE(std::string(c.form) + (c.shortFormBefore ? " expected short" : " expected long"));
    SimProcess sim({"--form", c.form});
    Connect(sim);
    ASSERT_TRUE(fCommOpen);
    pingShortForm = c.shortFormBefore;
    sim.clearReceivedFrames();
    EXPECT_TRUE(Ping());
    EXPECT_EQ(sim.receivedFrames(), std::vector<Bytes>(c.frames, kPingFrame));
    EXPECT_EQ(pingShortForm, c.shortFormAfter);
    CloseCommPort();
  }
}

TEST_F(ConnectionTest, PingSendsNothingDuringATransferOrWithTheLinkClosed) {
  SimProcess sim;
  Connect(sim);
  ASSERT_TRUE(fCommOpen);
  for (bool* flag : {&fSendBusy, &fReadBusy}) {
    *flag = true;
    sim.clearReceivedFrames();
    EXPECT_TRUE(Ping());
    EXPECT_TRUE(sim.receivedFrames().empty());
    *flag = false;
  }
  CloseCommPort();
  sim.clearReceivedFrames();
  EXPECT_TRUE(Ping());
  EXPECT_TRUE(sim.receivedFrames().empty());
}

TEST_F(ConnectionTest, GetDataNameAsksTwiceAndNeverWritesPastTheBuffer) {
  SimProcess sim;
  Connect(sim);
  ASSERT_TRUE(fCommOpen);

  char name[32] = "untouched";
  sim.clearReceivedFrames();
  EXPECT_FALSE(GetDataName(name, sizeof name, 1));
  EXPECT_STREQ(name, "untouched");
  EXPECT_TRUE(sim.receivedFrames().empty());

  EXPECT_TRUE(GetDataName(name, sizeof name, 0));
  EXPECT_STREQ(name, "FACTORY");
  EXPECT_EQ(sim.receivedFrames(), (std::vector<Bytes>{kDataNameFrame, kDataNameFrame}));

  // "FACTORY" into 4 bytes: cut to 3 characters, the bytes after the buffer stay as they were.
  char guarded[8] = {'Z', 'Z', 'Z', 'Z', 'Z', 'Z', 'Z', 'Z'};
  EXPECT_TRUE(GetDataName(guarded, 4, 0));
  EXPECT_STREQ(guarded, "FAC");
  for (int i = 4; i < 8; ++i) EXPECT_EQ(guarded[i], 'Z') << i;

  // No answer: empty name.
  ASSERT_EQ(sim.command("fault wrong-command@14").rfind("ok", 0), 0u);
  EXPECT_FALSE(GetDataName(name, sizeof name, 0));
  EXPECT_STREQ(name, "");
}

}  // namespace

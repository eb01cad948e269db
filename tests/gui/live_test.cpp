// The live monitor on the real LIVE panel, polling orvane-sim through a real pseudo-terminal.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/com_port.h"
#include "app/connection.h"
#include "app/event_pump.h"
#include "app/field_controls.h"
#include "app/live_display.h"
#include "app/live_forced.h"
#include "app/live_poll.h"
#include "app/panel_handles.h"
#include "app/panel_switch.h"
#include "app/startup.h"
#include "core/live_records.h"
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

// Every switch on LIVE that closing the link must reset and dim. The two rings go back to 2
// (RINGvOutLevel) and 0 (RINGpOutLevel), and the toggle buttons go back to 0.
constexpr int kSwitchControls[] = {LiveCtl::RINGvOutLevel,      LiveCtl::RINGpOutLevel,
                                   LiveCtl::TBactiveGeneration, LiveCtl::TBstopGeneration,
                                   LiveCtl::TBresetAlarm,       LiveCtl::TBactive60HzOut,
                                   LiveCtl::TBlimPeakCurrent};
// The forced-function buttons. With the simulator's default record, only CBrstSystem and
// CBrstGeneration are left undimmed; the others are dimmed.
constexpr int kForcedButtons[] = {LiveCtl::CBrstSystem,     LiveCtl::CBrstAlarm,
                                  LiveCtl::CBrstLife,       LiveCtl::CBrstErrorList,
                                  LiveCtl::CBrstGeneration, LiveCtl::CBcalAnalog};

// Drives the program's own callbacks (MainTimer, CommOnOff, Live, SetForcedFunction) against
// orvane-sim, then reads LIVE controls back as the operator would see them. The polling state
// lives in program globals (pingTurn, liveShortForm, liveErrCount, fCommOpen, fBusy), so SetUp and
// TearDown reset what a test leaves behind.
class LiveTest : public testing_support::StartedProgramTest {
 protected:
  void SetUp() override {
    // The base fixture's start must have returned 0, or there are no panels to drive.
    ASSERT_EQ(started, 0);
    // The polling state of a fresh start: the first step after the refresh is a live request
    // expecting the 120-byte form.
    pingTurn = 0;
    liveShortForm = 0;
    liveErrCount = 0;
  }
  void TearDown() override {
    // The link is closed first so that the LIVE tick below runs with it closed and puts the
    // switches back.
    CloseCommPort();
    // A test that ends with fBusy set would make later callbacks ignore their commits, as the
    // forced-request test shows for SetForcedFunction.
    fBusy = false;
    // A LIVE step with the link closed puts the switches back to their defaults.
    if (hCurrPanel == hLivePanel) Tick();
    // Commits CBinfo on the main panel and ticks once more, so the next test does not start with
    // LIVE already in front.
    Info(hMainPanel, MainCtl::CBinfo, platform::EVENT_COMMIT, nullptr, 0, 0);
    Tick();
  }

  // The simulator becomes COM7, chosen in RINGport, and the operator presses TBcom.
  static void Connect(SimProcess& sim) {
    // ASSERT inside a void helper returns only from the helper. The calling test keeps running
    // after a failure here.
    ASSERT_TRUE(testing_support::ChoosePort(*dir, 7, sim.ptyPath()));
    // The TBcom commit toggles the link. fCommOpen shows that it opened.
    CommOnOff(hMainPanel, MainCtl::TBcom, platform::EVENT_COMMIT, nullptr, 0, 0);
    ASSERT_TRUE(fCommOpen);
  }
  // The operator brings LIVE to the front; the first tick there is the refresh step.
  static void ConnectAndShowLive(SimProcess& sim) {
    Connect(sim);
    Live(hMainPanel, MainCtl::CBlive, platform::EVENT_COMMIT, nullptr, 0, 0);
    // LIVE must be the current panel, or the tick below would run some other panel's step.
    ASSERT_EQ(hCurrPanel, hLivePanel);
    // This tick is the refresh step: it reads the data-set name twice and the identification
    // (commands 14, 14, 11), with no live request or ping.
    Tick();
  }
  static void Tick() {
    // One global timer tick. While LIVE is in front, each tick after the refresh is one polling
    // step, alternating between a live request (command 6) and a ping (command 3).
    MainTimer(hMainPanel, MainCtl::TIMglobal, platform::EVENT_TIMER_TICK, nullptr, 0, 0);
  }
  // One polling step that is a live request (a ping step first when one is due).
  static bool LiveRequest() {
    // A nonzero pingTurn means the next step is a ping, so that step is taken first and must
    // succeed. The value returned is always the live request's.
    if (pingTurn) {
      EXPECT_TRUE(LivTimer(false)) << "ping step";
    }
    // LivTimer returns true while failures are still tolerated. In the silence test it turns false
    // on the seventh failed live read in a row.
    return LivTimer(false);
  }
  static bool PingStep() {
    // Mirror of LiveRequest: a pending live step is spent first, so the value returned is always a
    // ping's.
    if (!pingTurn) {
      EXPECT_TRUE(LivTimer(false)) << "live step";
    }
    return LivTimer(false);
  }
  static void Press(int control, int event = platform::EVENT_COMMIT) {
    // Acts on a LIVE control as the operator would. Only a commit while not busy arms a forced
    // request.
    SetForcedFunction(hLivePanel, control, event, nullptr, 0, 0);
  }
  static void Sim(SimProcess& sim, const std::string& line) {
    // rfind(prefix, 0) is 0 only when the reply begins with "ok". Any other reply fails and names
    // the line that was sent.
    ASSERT_EQ(sim.command(line).rfind("ok", 0), 0u) << line;
  }

  static std::vector<int> Commands(SimProcess& sim) {
    std::vector<int> commands;
    // Byte 3 of each received frame is its command code. at() throws on a frame shorter than four
    // bytes instead of reading past it.
    for (const Bytes& frame : sim.receivedFrames()) commands.push_back(frame.at(3));
    return commands;
  }
  // The data of every frame of `command` the simulator received.
  static std::vector<Bytes> DataSent(SimProcess& sim, std::uint8_t command) {
    std::vector<Bytes> data;
    for (const Bytes& frame : sim.receivedFrames()) {
      // Keeps the bytes after the six-byte header and drops the final byte. A 10-byte frame yields
      // its bytes 6 to 8, the three bytes checked in the forced-request test.
      if (frame.at(3) == command) data.emplace_back(frame.begin() + 6, frame.end() - 1);
    }
    return data;
  }

  static double Num(int control) {
    // The sentinel makes a failed read fail the value comparison too, not only the EXPECT on the
    // return code.
    double value = -12345.0;
    EXPECT_GE(platform::GetCtrlVal(hLivePanel, control, &value), 0) << control;
    return value;
  }
  static int Int(int control) {
    int value = -12345;
    EXPECT_GE(platform::GetCtrlVal(hLivePanel, control, &value), 0) << control;
    return value;
  }
  static std::string Text(int control) {
    // Starts as "?" so that a read that writes nothing can never match an expected string,
    // including "".
    char text[256] = "?";
    EXPECT_GE(platform::GetCtrlVal(hLivePanel, control, text, sizeof text), 0) << control;
    return text;
  }
  static int Dimmed(int control) {
    // -1 is neither 0 nor 1, so a failed attribute read fails either expectation.
    int dimmed = -1;
    EXPECT_GE(platform::GetCtrlAttribute(hLivePanel, control, platform::ATTR_DIMMED, &dimmed), 0)
        << control;
    return dimmed;
  }

  // Captures the popups the program raises instead of showing them. The one-shot test reads them
  // with seen() and empties them with clear().
  RecordingPopups popups;
};

TEST_F(LiveTest, FirstTickIsARefreshThenLiveRequestAndPingAlternate) {
  // The serial "3:4567" comes back split across two controls: extension 3 and number 4567.
  SimProcess sim({"--data-name", "SITE_B7", "--serial", "3:4567"});
  Connect(sim);
  // Before LIVE is shown, the expected sizes are the 120-byte live form and the 18-byte
  // identification.
  EXPECT_EQ(Num(LiveCtl::NUMsizeofLiveData), 120.0);
  EXPECT_EQ(Num(LiveCtl::NUMsizeofInfoData), 18.0);
  Live(hMainPanel, MainCtl::CBlive, platform::EVENT_COMMIT, nullptr, 0, 0);
  // Clearing here leaves only the frames of the refresh tick.
  sim.clearReceivedFrames();
  Tick();
  // The data-set name (asked twice) and the identification: no ping, no live request.
  EXPECT_EQ(Commands(sim), (std::vector<int>{14, 14, 11}));
  EXPECT_EQ(Text(LiveCtl::TMparData), "SITE_B7");
  EXPECT_EQ(Num(LiveCtl::NUMfirmwareCode), 4.0);
  EXPECT_EQ(Text(LiveCtl::STRfirmwareRev), "1 2");
  EXPECT_EQ(Text(LiveCtl::STRfirmwareVerIO), "b");
  EXPECT_EQ(Text(LiveCtl::STRfirmwareVerPar), "c");
  EXPECT_EQ(Num(LiveCtl::NUMproductSerialExt), 3.0);
  EXPECT_EQ(Num(LiveCtl::NUMproductSerialNum), 4567.0);

  sim.clearReceivedFrames();
  // The step after the refresh is a live request because SetUp set pingTurn to 0. The four steps
  // then give 6, 3, 6, 3.
  for (int tick = 0; tick < 4; ++tick) Tick();
  EXPECT_EQ(Commands(sim), (std::vector<int>{6, 3, 6, 3}));
  EXPECT_TRUE(fCommOpen);
}

TEST_F(LiveTest, FindsTheFormOfA62ByteController) {
  SimProcess sim({"--form", "62"});
  // A known part-hours value shows whether a record was decoded in the short form.
  Sim(sim, "set part-hours 321");
  ConnectAndShowLive(sim);

  // Expecting 120 bytes, the first request fails; the failure is tolerated and the form flips.
  EXPECT_TRUE(LiveRequest());
  EXPECT_EQ(liveErrCount, 1);
  EXPECT_EQ(liveShortForm, 1);
  // The failed request decoded nothing, so part-hours is not yet 321.
  EXPECT_NE(Num(LiveCtl::NUMpartHours), 321.0);

  // With liveShortForm set, each request expects 62 bytes and succeeds. Each success resets
  // liveErrCount to 0 and shows the record.
  for (int request = 0; request < 3; ++request) {
    EXPECT_TRUE(LiveRequest());
    EXPECT_EQ(liveErrCount, 0);
    EXPECT_EQ(liveShortForm, 1);
    EXPECT_EQ(Num(LiveCtl::NUMpartHours), 321.0);
  }
  EXPECT_TRUE(fCommOpen);
}

TEST_F(LiveTest, SixFailedLiveReadsAreToleratedThenTheRecordsAreCleared) {
  SimProcess sim;
  Sim(sim, "set part-hours 4321");
  ConnectAndShowLive(sim);
  ASSERT_TRUE(LiveRequest());
  ASSERT_EQ(Num(LiveCtl::NUMpartHours), 4321.0);

  // From here live reads fail, while the ping steps inside LiveRequest still return true. Only
  // live reads raise liveErrCount.
  Sim(sim, "fault silence@6");
  // Failures one to six return true, count up in liveErrCount, and keep the last good record on
  // screen.
  for (int failure = 1; failure <= 6; ++failure) {
    EXPECT_TRUE(LiveRequest()) << failure;
    EXPECT_EQ(liveErrCount, failure);
    EXPECT_EQ(Num(LiveCtl::NUMpartHours), 4321.0) << failure;
    EXPECT_EQ(Num(LiveCtl::NUMfirmwareCode), 4.0) << failure;
  }
  // The seventh failure ends the tolerance. The step returns false and the records are cleared:
  // numbers go to 0, and the parameter-version text becomes "_".
  EXPECT_FALSE(LiveRequest());
  EXPECT_EQ(Num(LiveCtl::NUMpartHours), 0.0);
  EXPECT_EQ(Num(LiveCtl::NUMfirmwareCode), 0.0);
  EXPECT_EQ(Text(LiveCtl::STRfirmwareVerPar), "_");
  // Further failures stay false without raising the count past 6.
  EXPECT_FALSE(LiveRequest());
  EXPECT_EQ(liveErrCount, 6);

  Sim(sim, "fault none");
  // The first good reply resets the count and shows the record again.
  EXPECT_TRUE(LiveRequest());
  EXPECT_EQ(liveErrCount, 0);
  EXPECT_EQ(Num(LiveCtl::NUMpartHours), 4321.0);
  EXPECT_TRUE(fCommOpen);
}

// Cleared records hold zeros, but nobody may read them as measured: the values go dim under a
// line that says why, and come back as soon as a record is heard again.
TEST_F(LiveTest, ClearedRecordsAreShownAsNotMeasured) {
  // One control of each kind: a measurement, a counter, a lamp, an error-list line and an
  // identification field.
  const int values[] = {LiveCtl::NUMvAc, LiveCtl::NUMpartHours, LiveCtl::LEDoverLoad,
                        LiveCtl::TMerrList1, LiveCtl::NUMfirmwareCode};
  const auto expectMeasured = [&](bool measured, const char* line) {
    for (int control : values) EXPECT_EQ(Dimmed(control), measured ? 0 : 1) << control;
    // NUMvDcBusRead is typed in by the operator, so it never dims, whatever the link does.
    EXPECT_EQ(Dimmed(LiveCtl::NUMvDcBusRead), 0) << "the operator's entry stays live";
    int shown = -1;
    // The return code is not checked. shown starts at -1, so a failed read still fails the
    // comparison below.
    platform::GetCtrlAttribute(hLivePanel, LiveCtl::TMnoLiveData, platform::ATTR_VISIBLE, &shown);
    EXPECT_EQ(shown, measured ? 0 : 1);
    if (!measured) {
      EXPECT_EQ(Text(LiveCtl::TMnoLiveData), line);
    }
  };
  SimProcess sim;
  Sim(sim, "set part-hours 4321");
  Connect(sim);
  Live(hMainPanel, MainCtl::CBlive, platform::EVENT_COMMIT, nullptr, 0, 0);
  Tick();
  ASSERT_TRUE(LiveRequest());
  expectMeasured(true, "");

  Sim(sim, "fault silence@6");
  for (int failure = 1; failure <= 6; ++failure) ASSERT_TRUE(LiveRequest());
  // Six tolerated failures still count as measured: nothing dims and the line stays hidden.
  expectMeasured(true, "");
  EXPECT_FALSE(LiveRequest());
  EXPECT_EQ(Num(LiveCtl::NUMpartHours), 0.0);
  expectMeasured(false, "No live data - controller not answering");

  Sim(sim, "fault none");
  ASSERT_TRUE(LiveRequest());
  expectMeasured(true, "");

  // Closing the link and ticking on LIVE also clears the records, but under a different reason
  // line.
  CommOnOff(hMainPanel, MainCtl::TBcom, platform::EVENT_COMMIT, nullptr, 0, 0);
  ASSERT_FALSE(fCommOpen);
  Tick();
  EXPECT_EQ(Num(LiveCtl::NUMvAc), 0.0);
  expectMeasured(false, "No live data - link closed");
}

TEST_F(LiveTest, ACorruptReplyLeavesTheLastGoodRecord) {
  SimProcess sim;
  Sim(sim, "set part-hours 4321");
  ConnectAndShowLive(sim);
  ASSERT_TRUE(LiveRequest());
  ASSERT_EQ(Num(LiveCtl::NUMpartHours), 4321.0);

  // One live reply arrives with a bad checksum. The step counts one failure but still returns
  // true.
  Sim(sim, "fault bad-checksum@6:1");
  EXPECT_TRUE(LiveRequest());
  EXPECT_EQ(liveErrCount, 1);
  // Any later display of the record (here the one after an identification read) shows the last
  // good values, not the bytes of the rejected reply.
  ASSERT_TRUE(ReadInfoData());
  EXPECT_EQ(Num(LiveCtl::NUMpartHours), 4321.0);
}

// One control and the three data bytes that the next live request must carry after it is pressed.
struct ForcedCase {
  int control;
  Bytes wire;
};

TEST_F(LiveTest, ForcedRequestTravelsWithTheNextLiveRequestOnly) {
  SimProcess sim;
  ConnectAndShowLive(sim);
  for (int control : kForcedButtons) {
    // With the simulator's default record, only these two buttons are offered to the operator.
    const bool offered = control == LiveCtl::CBrstSystem || control == LiveCtl::CBrstGeneration;
    EXPECT_EQ(Dimmed(control), offered ? 0 : 1) << control;
  }

  Press(LiveCtl::CBrstSystem);
  sim.clearReceivedFrames();
  EXPECT_TRUE(LiveRequest());
  EXPECT_TRUE(LiveRequest());
  // The first request carries the armed bytes 01 00 0A and the next one carries zeros, so a press
  // goes out once and is then withdrawn. The simulator stores it as "1 10", 0x0A being 10.
  EXPECT_EQ(DataSent(sim, 6), (std::vector<Bytes>{{0x01, 0x00, 0x0A}, {0x00, 0x00, 0x00}}));
  EXPECT_EQ(sim.command("get forced"), "ok 1 10");

  // A second press before the request replaces the first.
  Press(LiveCtl::CBrstSystem);
  Press(LiveCtl::CBrstGeneration);
  sim.clearReceivedFrames();
  LiveRequest();
  // CBrstGeneration's 0x0B replaced CBrstSystem's 0x0A, which was never sent.
  EXPECT_EQ(DataSent(sim, 6), (std::vector<Bytes>{{0x01, 0x00, 0x0B}}));

  // Busy, or another event than a commit: nothing is armed.
  fBusy = true;
  // A busy press and a GOT_FOCUS event both arm nothing, so the next request carries zeros.
  Press(LiveCtl::CBrstSystem);
  fBusy = false;
  Press(LiveCtl::CBrstSystem, platform::EVENT_GOT_FOCUS);
  sim.clearReceivedFrames();
  LiveRequest();
  EXPECT_EQ(DataSent(sim, 6), (std::vector<Bytes>{{0x00, 0x00, 0x00}}));

  // Each row is checked after first arming CBrstGeneration. A missing or wrong arm would therefore
  // show 01 00 0B. TBresetAlarm is not a forced button, so pressing it withdraws the pending
  // request and leaves zeros.
  const ForcedCase table[] = {
      {LiveCtl::CBrstAlarm, {0x01, 0x00, 0x00}},     {LiveCtl::CBrstLife, {0x01, 0x00, 0x01}},
      {LiveCtl::CBrstErrorList, {0x01, 0x00, 0x02}}, {LiveCtl::CBcalAnalog, {0x02, 0x00, 0x00}},
      {LiveCtl::TBresetAlarm, {0x00, 0x00, 0x00}},
  };
  for (const ForcedCase& c : table) {
    Press(LiveCtl::CBrstGeneration);  // withdrawn again by a control outside the table
    Press(c.control);
    sim.clearReceivedFrames();
    LiveRequest();
    EXPECT_EQ(DataSent(sim, 6), std::vector<Bytes>{c.wire}) << c.control;
  }
}

TEST_F(LiveTest, ErrorListResetBlanksTheList) {
  SimProcess sim;
  // Entries are code:repeats:hours:minutes. Each shows as a fixed-width line, and an unused third
  // slot shows all zeros.
  Sim(sim, "set errors 7:3:1234:5,12:1:1400:30");
  ConnectAndShowLive(sim);
  ASSERT_TRUE(LiveRequest());
  ASSERT_TRUE(LiveRequest());
  EXPECT_EQ(Text(LiveCtl::TMerrList1), "Err:00007 Rep:03 - 01234h 05m");
  EXPECT_EQ(Text(LiveCtl::TMerrList2), "Err:00012 Rep:01 - 01400h 30m");
  EXPECT_EQ(Text(LiveCtl::TMerrList3), "Err:00000 Rep:00 - 00000h 00m");

  // The controller empties its list; the display forgets its own count with the request.
  Press(LiveCtl::CBrstErrorList);
  // The reset travels with this request. In the same step the simulator's list empties and both
  // display lines go to zeros.
  ASSERT_TRUE(LiveRequest());
  EXPECT_EQ(sim.command("get errors"), "ok 0");
  EXPECT_EQ(Text(LiveCtl::TMerrList1), "Err:00000 Rep:00 - 00000h 00m");
  EXPECT_EQ(Text(LiveCtl::TMerrList2), "Err:00000 Rep:00 - 00000h 00m");
}

TEST_F(LiveTest, SwitchesGoOutWithEveryPing) {
  SimProcess sim;
  ConnectAndShowLive(sim);
  // Values are written straight into the panel controls, and the next ping carries them.
  ASSERT_EQ(platform::SetCtrlVal(hLivePanel, LiveCtl::TBactive60HzOut, 1), 0);
  ASSERT_EQ(platform::SetCtrlVal(hLivePanel, LiveCtl::TBactiveGeneration, 1), 0);
  sim.clearReceivedFrames();
  EXPECT_TRUE(PingStep());
  // The seven bytes follow the switch order: activeGeneration, stopGeneration, resetAlarm,
  // active60HzOut, limPeakCurrent, vOutLevel, pOutLevel. Here they are 1, 0, 0, 1, 0, the ring's
  // 2, and 0.
  EXPECT_EQ(DataSent(sim, 3), (std::vector<Bytes>{{0x01, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00}}));
  EXPECT_EQ(sim.command("get live-command"), "ok 1 0 0 1 0 2 0");
  // The simulator takes its 60 Hz output state from the fourth byte.
  EXPECT_EQ(sim.command("get freq60"), "ok 1");

  ASSERT_EQ(platform::SetCtrlVal(hLivePanel, LiveCtl::TBactiveGeneration, 0), 0);
  ASSERT_EQ(platform::SetCtrlVal(hLivePanel, LiveCtl::TBstopGeneration, 1), 0);
  ASSERT_EQ(platform::SetCtrlVal(hLivePanel, LiveCtl::TBresetAlarm, 1), 0);
  ASSERT_EQ(platform::SetCtrlVal(hLivePanel, LiveCtl::TBlimPeakCurrent, 1), 0);
  ASSERT_EQ(platform::SetCtrlVal(hLivePanel, LiveCtl::RINGvOutLevel, 3), 0);
  ASSERT_EQ(platform::SetCtrlVal(hLivePanel, LiveCtl::RINGpOutLevel, 1), 0);
  sim.clearReceivedFrames();
  EXPECT_TRUE(PingStep());
  // Now 0, 1, 1, still 1 from before, 1, 3 and 1: every switch is resent with each ping, not only
  // the ones that changed.
  EXPECT_EQ(DataSent(sim, 3), (std::vector<Bytes>{{0x00, 0x01, 0x01, 0x01, 0x01, 0x03, 0x01}}));
}

TEST_F(LiveTest, DisplayShowsTheControllersRecord) {
  SimProcess sim;
  // All flags zero means the controller is idle and clear of alarms. Values not set here, such as
  // the temperatures and minutes, come from the simulator's own record.
  for (const char* line :
       {"set generation 0", "set part-hours 100", "set tot-hours 2000", "set syncro-rx 7",
        "set syncro-tx 8", "set syncro-code 9", "set alarm 0", "set warning 0", "set parallel 0"}) {
    Sim(sim, line);
  }
  ConnectAndShowLive(sim);
  // The correction is this entry minus the filtered bus. While idle the bus reads 0, so the
  // correction shows 410.
  ASSERT_EQ(platform::SetCtrlVal(hLivePanel, LiveCtl::NUMvDcBusRead, 410.0), 0);
  ASSERT_TRUE(LiveRequest());

  const struct {
    int control;
    double shown;
  } shown[] = {
      {LiveCtl::NUMvAc, 0.0},
      {LiveCtl::NUMiAc, 0.0},
      {LiveCtl::NUMpAc, 0.0},
      {LiveCtl::NUMtemperature_1, 25.0},
      {LiveCtl::NUMtemperature_2, 25.0},
      {LiveCtl::NUMvDcBus, 0.0},
      {LiveCtl::NUMvDcBusFilt, 0.0},
      {LiveCtl::NUMvDcBusCorrCalc, 410.0},
      {LiveCtl::NUMAD_vAc, 2048.0},
      {LiveCtl::NUMAD_iAc, 2048.0},
      {LiveCtl::NUMsyncroRxError, 7.0},
      {LiveCtl::NUMsyncroTxError, 8.0},
      {LiveCtl::NUMcodeErrSyncro, 9.0},
      {LiveCtl::NUMlvlVout, 2.0},
      {LiveCtl::NUMlvlIload, 0.0},
      {LiveCtl::NUMpartHours, 100.0},
      {LiveCtl::NUMpartMinutes, 5.0},
      {LiveCtl::NUMtotHours, 2000.0},
      {LiveCtl::NUMtotMinutes, 17.0},
      {LiveCtl::NUMvDcBusRead, 410.0},
  };
  for (const auto& row : shown) EXPECT_EQ(Num(row.control), row.shown) << row.control;
  // Enable Start: not generating and no alarm.
  for (const LiveLamp& lamp : kLiveLamps) {
    const int control = LiveControlOf(lamp.field);
    EXPECT_EQ(Int(control), control == LiveCtl::LEDenableStart ? 1 : 0) << lamp.field;
  }

  // Generating: the bus filter follows the readings shown, the correction follows the filter.
  Sim(sim, "set generation 1");
  ASSERT_TRUE(LiveRequest());
  const double first = Num(LiveCtl::NUMvDcBus);
  // While generating, the bus reads near 400, and the first filtered value equals that reading to
  // within display rounding.
  EXPECT_NEAR(first, 400.0, 3.0);
  EXPECT_NEAR(Num(LiveCtl::NUMvDcBusFilt), first, 0.051);
  ASSERT_TRUE(LiveRequest());
  const double second = Num(LiveCtl::NUMvDcBus);
  // Each new reading gets weight one sixth: 400 then 406 gives (2000 + 406) / 6 = 401.
  const double filtered = (first * 5 + second) / 6;
  EXPECT_NEAR(Num(LiveCtl::NUMvDcBusFilt), filtered, 0.051);
  // Continuing that example, the correction shows 410 - 401 = 9.
  EXPECT_NEAR(Num(LiveCtl::NUMvDcBusCorrCalc), 410.0 - filtered, 0.051);
  // The power shown is volts times amps divided by 1000.
  EXPECT_NEAR(Num(LiveCtl::NUMpAc), Num(LiveCtl::NUMvAc) * Num(LiveCtl::NUMiAc) / 1000.0, 0.05);
}

struct LampCase {
  const char* simLine;
  std::vector<int> lit;
};

TEST_F(LiveTest, LampsShowTheirBits) {
  SimProcess sim;
  for (const char* line : {"set generation 0", "set alarm 0", "set warning 0", "set parallel 0"})
    Sim(sim, line);
  ConnectAndShowLive(sim);
  // Each case sets only one register, so the others keep their earlier values. 0xFC00 lights no
  // tracked lamp and also puts out Enable Start, while the warning and parallel cases add their
  // lamps to those already lit.
  const LampCase cases[] = {
      {"set alarm 0x0300", {LiveCtl::LEDoverSpeed, LiveCtl::LEDsyncro}},
      {"set alarm 0x00C0", {LiveCtl::LEDvDriverLow, LiveCtl::LEDmissingPhase}},
      {"set alarm 0xFC00", {}},
      {"set alarm 0", {LiveCtl::LEDenableStart}},
      {"set warning 0xFFFA", {LiveCtl::LEDenableStart, LiveCtl::LEDhiFreq}},
      {"set parallel 0x81",
       {LiveCtl::LEDenableStart, LiveCtl::LEDhiFreq, LiveCtl::LEDisExternal,
        LiveCtl::LEDisSyncroPresent}},
  };
  for (const LampCase& c : cases) {
    SCOPED_TRACE(c.simLine);
    Sim(sim, c.simLine);
    ASSERT_TRUE(LiveRequest());
    for (const LiveLamp& lamp : kLiveLamps) {
      const int control = LiveControlOf(lamp.field);
      bool expected = false;
      // A lamp is expected lit only if its control appears in the case's list.
      for (int lit : c.lit) expected = expected || lit == control;
      EXPECT_EQ(Int(control), expected ? 1 : 0) << lamp.field;
    }
  }
}

TEST_F(LiveTest, ClosingTheLinkResetsAndDimsTheSwitches) {
  SimProcess sim;
  ConnectAndShowLive(sim);
  ASSERT_EQ(platform::SetCtrlVal(hLivePanel, LiveCtl::TBactiveGeneration, 1), 0);
  ASSERT_EQ(platform::SetCtrlVal(hLivePanel, LiveCtl::TBlimPeakCurrent, 1), 0);
  ASSERT_EQ(platform::SetCtrlVal(hLivePanel, LiveCtl::RINGvOutLevel, 3), 0);
  ASSERT_EQ(platform::SetCtrlVal(hLivePanel, LiveCtl::RINGpOutLevel, 1), 0);
  // A tick with the link open leaves the switches offered, and LiveCommand picks up the ring's 3.
  Tick();
  for (int control : kSwitchControls) EXPECT_EQ(Dimmed(control), 0) << control;
  EXPECT_EQ(LiveCommand.vOutLevel, 3);

  CommOnOff(hMainPanel, MainCtl::TBcom, platform::EVENT_COMMIT, nullptr, 0, 0);
  ASSERT_FALSE(fCommOpen);
  // The first LIVE tick with the link closed resets the switches and dims them along with the
  // forced buttons.
  Tick();
  EXPECT_EQ(Num(LiveCtl::RINGvOutLevel), 2.0);
  EXPECT_EQ(Num(LiveCtl::RINGpOutLevel), 0.0);
  for (int control : kSwitchControls) {
    if (control != LiveCtl::RINGvOutLevel && control != LiveCtl::RINGpOutLevel) {
      EXPECT_EQ(Int(control), 0) << control;
    }
    EXPECT_EQ(Dimmed(control), 1) << control;
  }
  for (int control : kForcedButtons) EXPECT_EQ(Dimmed(control), 1) << control;
  const Bytes defaults = {0, 0, 0, 0, 0, 2, 0};
  // Compares the first seven bytes of LiveCommand with the defaults, in switch order, with the
  // vOut level at 2.
  EXPECT_EQ(std::memcmp(&LiveCommand, defaults.data(), defaults.size()), 0);
  EXPECT_EQ(Num(LiveCtl::NUMfirmwareCode), 0.0);
  // fLiveRefresh stays set, so every later step is a refresh step instead of polling.
  EXPECT_TRUE(fLiveRefresh);

  // Every further step is a refresh: the data-set name goes blank.
  Tick();
  EXPECT_EQ(Text(LiveCtl::TMparData), "");
}

TEST_F(LiveTest, OneShotOutputTestNeverStarts) {
  const auto press = [](int event = platform::EVENT_COMMIT) {
    TestOneShotOutput(hLivePanel, 0, event, nullptr, 0, 0);
  };
  // With no link open, the test refuses with "COMM error...".
  press();
  ASSERT_EQ(popups.seen().size(), 1u);
  EXPECT_EQ(popups.seen()[0].title, "One-Shot Output Test");
  EXPECT_EQ(popups.seen()[0].text, "COMM error...");

  SimProcess sim;
  Connect(sim);
  popups.clear();
  sim.clearReceivedFrames();
  // With the link open it still refuses, this time with a generic error, and sends no frame at
  // all.
  press();
  ASSERT_EQ(popups.seen().size(), 1u);
  EXPECT_EQ(popups.seen()[0].title, "One-Shot Output Test");
  EXPECT_EQ(popups.seen()[0].text, "Some error occurred...");
  EXPECT_TRUE(sim.receivedFrames().empty());

  popups.clear();
  // A busy press and a right click both raise no popup.
  fBusy = true;
  press();
  fBusy = false;
  press(platform::EVENT_RIGHT_CLICK);
  EXPECT_TRUE(popups.seen().empty());
}

}  // namespace

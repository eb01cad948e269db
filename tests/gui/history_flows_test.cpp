// The panel tool's service history: the PARAM panel's flows against orvane-sim, the entries read
// back from the history file beside dati/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/connection.h"
#include "app/send_request_par.h"
#include "app/service_history.h"
#include "history/history_recorder.h"
#include "param_gui_env.h"
#include "port_choice.h"
#include "recording_popups.h"
#include "sim_process.h"

using namespace param_env;
using testing_support::RecordingPopups;
using testing_support::SimProcess;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

namespace {

class HistoryFlowsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    StartOnce();
    SetReplyWaitSecondsForTesting(1.0);  // the failed send waits for a reply that never comes
  }
  static void TearDownTestSuite() { FinishOnce(); }
  void SetUp() override {
    ResetRecords();
    for (const char* name : {"history.sqlite", "history.sqlite-wal", "history.sqlite-shm"})
      fs::remove(Dir()->file(name));
    InstallServiceHistory();  // a fresh run as far as the history goes
    // Connected as the operator connects: the unit is known by its identification record.
    ASSERT_TRUE(testing_support::ChoosePort(*Dir(), 7, sim.ptyPath()));
    ASSERT_TRUE(ConnectQuietly("COM7"));
    popups.clear();
  }
  void TearDown() override {
    if (fCommOpen) CloseCommPort();
  }

  std::vector<history::Entry> Entries() {
    std::string error;
    auto store = history::OpenHistory(&error);
    EXPECT_NE(store, nullptr) << error;
    std::vector<history::Entry> entries;
    if (store == nullptr) return entries;
    for (const auto& line : store->Timeline(1234)) entries.push_back(*store->Find(line.id));
    return entries;
  }

  std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    for (const auto& p : popups.seen()) titles.push_back(p.title + ": " + p.text);
    return titles;
  }

  SimProcess sim;
  RecordingPopups popups;
};

TEST_F(HistoryFlowsTest, AReadAndABypassSendAreExactlyTwoEntriesWithTheirAreas) {
  ASSERT_EQ(DoReadParam(), 1);
  const Bytes read(ParamRecord, ParamRecord + PARAM_RECORD_SIZE);
  ASSERT_TRUE(ToggleByPass(ParamCtl::TABiAcMax));
  ParamRecord[2] = static_cast<std::uint8_t>(ParamRecord[2] + 1);  // NUMvDriverOn, not bypassed
  ASSERT_TRUE(ScatterAllPanels());
  ASSERT_EQ(DoSendParam(), 1);
  const Bytes sent(ParamRecord, ParamRecord + PARAM_RECORD_SIZE);
  const Bytes mask(ByPassMask, ByPassMask + BYPASS_MASK_SIZE);
  EXPECT_EQ(Titles(),
            (std::vector<std::string>{"Receive PARAM Data: Done!", "Send PARAM Data: Done!"}));

  const std::vector<history::Entry> entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].action, "Receive PARAM Data");
  EXPECT_EQ(entries[0].outcome, "done");
  EXPECT_EQ(entries[0].param, read);
  EXPECT_TRUE(entries[0].calib.empty());
  EXPECT_EQ(entries[1].action, "Send PARAM Data");
  EXPECT_EQ(entries[1].outcome, "done");
  EXPECT_EQ(entries[1].beforeSource, "backup copy");
  EXPECT_EQ(entries[1].beforeParam, read);
  EXPECT_EQ(entries[1].param, sent);
  EXPECT_NE(entries[1].param, read);
  EXPECT_EQ(entries[1].mask, mask);
  EXPECT_EQ(entries[1].unit.serial, 1234);
  EXPECT_EQ(entries[1].unit.firmwareCode, 4);
}

TEST_F(HistoryFlowsTest, AFailedSendIsRecordedWithTheMessageTheOperatorSaw) {
  ASSERT_EQ(DoReadParam(), 1);
  ASSERT_EQ(sim.command("fault silence-after-block:3"), "ok");
  ASSERT_EQ(DoSendParam(), 1);
  const std::vector<history::Entry> entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].outcome, "Parameters error occurred!");
  EXPECT_FALSE(entries[1].cause.empty());
  EXPECT_EQ(entries[1].beforeSource, "last read");
  EXPECT_EQ(entries[1].beforeEntry, entries[0].id);
}

// A CALIB send keeps what the unit held before, as a PARAM send does: the backup copy when a
// field is bypassed, otherwise the unit's last read of CALIB.
TEST_F(HistoryFlowsTest, ACalibSendKeepsWhatTheUnitHeldBefore) {
  for (const bool bypass : {false, true}) {
    SCOPED_TRACE(bypass ? "a field bypassed" : "no field bypassed");
    ASSERT_EQ(DoReadCalib(), 1);
    const Bytes read(CalibRecord, CalibRecord + CALIB_RECORD_SIZE);
    if (bypass) {
      ASSERT_TRUE(ToggleByPass(ParamCtl::NUMvAcNull));
    }
    CalibRecord[2] = static_cast<std::uint8_t>(CalibRecord[2] + 1);  // NUMiAcNull's low byte
    ASSERT_TRUE(ScatterAllPanels());
    ASSERT_EQ(DoSendCalib(), 1);
    const Bytes sent(CalibRecord, CalibRecord + CALIB_RECORD_SIZE);

    const std::vector<history::Entry> entries = Entries();
    ASSERT_GE(entries.size(), 2u);
    const history::Entry& readEntry = entries[entries.size() - 2];
    const history::Entry& send = entries.back();
    EXPECT_EQ(send.action, "Send CALIB Data");
    EXPECT_EQ(send.outcome, "done");
    EXPECT_EQ(send.calib, sent);
    EXPECT_NE(send.calib, read);
    EXPECT_EQ(send.beforeCalib, read);
    EXPECT_TRUE(send.beforeParam.empty());
    EXPECT_EQ(send.beforeSource, bypass ? "backup copy" : "last read");
    EXPECT_EQ(send.beforeEntry, bypass ? "" : readEntry.id);
  }
}

// A damaged history file: the reads still work, "History" is said once, and the entries reach
// the history when it can be written again.
TEST_F(HistoryFlowsTest, ADamagedHistoryIsToldOnceAndLosesNothing) {
  std::ofstream(Dir()->file("history.sqlite")) << "no database here, only words";
  ASSERT_EQ(DoReadParam(), 1);
  ASSERT_EQ(DoReadInfo(), 1);
  const std::vector<std::string> titles = Titles();
  ASSERT_EQ(titles.size(), 3u);
  EXPECT_EQ(titles[0], "Receive PARAM Data: Done!");
  EXPECT_EQ(titles[1].rfind("History: The service history cannot be written", 0), 0u) << titles[1];
  EXPECT_EQ(titles[2], "Receive INFO Data: Done!");

  fs::remove(Dir()->file("history.sqlite"));
  ASSERT_EQ(DoReadCalib(), 1);
  const std::vector<history::Entry> entries = Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].action, "Receive PARAM Data");
  EXPECT_EQ(entries[1].action, "Receive INFO Data");
  EXPECT_EQ(entries[1].info, Bytes(InfoRecord, InfoRecord + INFO_RECORD_SIZE));
  EXPECT_EQ(entries[2].action, "Receive CALIB Data");
  EXPECT_EQ(history::PendingInMemory(), 0u);
}

}  // namespace

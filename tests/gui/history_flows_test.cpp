// The panel tool's service history: the PARAM panel's flows against orvane-sim, the entries read
// back from the history file beside dati/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "history_gui_env.h"

using namespace param_env;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

namespace {

// The fixture in history_gui_env.h gives each test an empty history and a connection to unit 1234;
// this subclass only names the suite.
class HistoryFlowsTest : public history_env::HistoryGuiTest {};

TEST_F(HistoryFlowsTest, AReadAndABypassSendAreExactlyTwoEntriesWithTheirAreas) {
  ASSERT_EQ(DoReadParam(), 1);
  // The record as read is kept so it can be matched against the read entry's area and the send
  // entry's before area.
  const Bytes read(ParamRecord, ParamRecord + PARAM_RECORD_SIZE);
  // With a field bypassed, the send records "backup copy" as its before source. The failed send
  // below, with nothing bypassed, records "last read" instead.
  ASSERT_TRUE(ToggleByPass(ParamCtl::TABiAcMax));
  ParamRecord[2] = static_cast<std::uint8_t>(ParamRecord[2] + 1);  // NUMvDriverOn, not bypassed
  ASSERT_TRUE(ScatterAllPanels());
  ASSERT_EQ(DoSendParam(), 1);
  const Bytes sent(ParamRecord, ParamRecord + PARAM_RECORD_SIZE);
  // The mask is taken after the send, as it stands when the entry is written.
  const Bytes mask(ByPassMask, ByPassMask + BYPASS_MASK_SIZE);
  EXPECT_EQ(Titles(),
            (std::vector<std::string>{"Receive PARAM Data: Done!", "Send PARAM Data: Done!"}));

  const std::vector<history::Entry> entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].action, "Receive PARAM Data");
  EXPECT_EQ(entries[0].outcome, "done");
  EXPECT_EQ(entries[0].param, read);
  // A PARAM read stores no CALIB area.
  EXPECT_TRUE(entries[0].calib.empty());
  EXPECT_EQ(entries[1].action, "Send PARAM Data");
  EXPECT_EQ(entries[1].outcome, "done");
  EXPECT_EQ(entries[1].beforeSource, "backup copy");
  EXPECT_EQ(entries[1].beforeParam, read);
  EXPECT_EQ(entries[1].param, sent);
  // The byte changed at index 2 is what makes the sent area differ from the read.
  EXPECT_NE(entries[1].param, read);
  EXPECT_EQ(entries[1].mask, mask);
  EXPECT_EQ(entries[1].unit.serial, 1234);
  EXPECT_EQ(entries[1].unit.firmwareCode, 4);
}

TEST_F(HistoryFlowsTest, AFailedSendIsRecordedWithTheMessageTheOperatorSaw) {
  ASSERT_EQ(DoReadParam(), 1);
  // The simulator stops answering after block 3, so the send fails. The flow still returns 1, and
  // the failure shows only as the entry's outcome and cause.
  ASSERT_EQ(sim.command("fault silence-after-block:3"), "ok");
  ASSERT_EQ(DoSendParam(), 1);
  const std::vector<history::Entry> entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].outcome, "Parameters error occurred!");
  EXPECT_FALSE(entries[1].cause.empty());
  // With nothing bypassed, the before area is the earlier read, and beforeEntry points back to
  // that entry by its id.
  EXPECT_EQ(entries[1].beforeSource, "last read");
  EXPECT_EQ(entries[1].beforeEntry, entries[0].id);
}

// A CALIB send keeps what the unit held before, as a PARAM send does: the backup copy when a
// field is bypassed, otherwise the unit's last read of CALIB.
TEST_F(HistoryFlowsTest, ACalibSendKeepsWhatTheUnitHeldBefore) {
  // Both passes write into the same history, so the entries checked are always the last two, not
  // the first two.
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
    // A CALIB send keeps no PARAM before area.
    EXPECT_TRUE(send.beforeParam.empty());
    EXPECT_EQ(send.beforeSource, bypass ? "backup copy" : "last read");
    // A backup copy is no entry of the history, so beforeEntry stays empty.
    EXPECT_EQ(send.beforeEntry, bypass ? "" : readEntry.id);
  }
}

// A damaged history file: the reads still work, "History" is said once, and the entries reach
// the history when it can be written again.
TEST_F(HistoryFlowsTest, ADamagedHistoryIsToldOnceAndLosesNothing) {
  // Words in place of the SQLite file make every write to the history fail.
  std::ofstream(Dir()->file("history.sqlite")) << "no database here, only words";
  ASSERT_EQ(DoReadParam(), 1);
  ASSERT_EQ(DoReadInfo(), 1);
  const std::vector<std::string> titles = Titles();
  // The history message is shown only once, between the two reads, even though both reads fail to
  // be written.
  ASSERT_EQ(titles.size(), 3u);
  EXPECT_EQ(titles[0], "Receive PARAM Data: Done!");
  // rfind with position 0 tests for a prefix, so the wording after it may vary.
  EXPECT_EQ(titles[1].rfind("History: The service history cannot be written", 0), 0u) << titles[1];
  EXPECT_EQ(titles[2], "Receive INFO Data: Done!");

  // With the damaged file gone, the next flow can write again. The two entries held in memory
  // reach the file along with the CALIB read, which is why three entries appear and none stay
  // pending.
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

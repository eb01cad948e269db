// The bypass mask on the real PARAM panel: right double-clicks in the real widgets, the merge of
// bypassed fields, the exit questions and the dimming of the panel's buttons.
#include <gtest/gtest.h>

#include <QTest>
#include <cstring>
#include <vector>

#include "app/connection.h"
#include "app/event_pump.h"
#include "param_gui_env.h"
#include "port_choice.h"
#include "recording_popups.h"
#include "sim_process.h"

using namespace param_env;
using testing_support::Popup;
using testing_support::RecordingPopups;

namespace {

// Toggles show kBypassToggle on both faces when bypassed and every other tested class shows
// kBypassBlue, as the cases table below pairs them.
constexpr int kBypassBlue = 0xBEDCF0;    // 190, 220, 240
constexpr int kBypassToggle = 0x8CBEE6;  // 140, 190, 230

// Each test starts from the records ResetRecords gives. popups records every dialog a flow opens,
// so a test can check which ones appeared and choose the confirm answer.
class ByPassTest : public ProgramOnceTest {
 protected:
  void SetUp() override { ResetRecords(); }
  RecordingPopups popups;
};

// A failed ASSERT here returns from this helper only, so the calling test goes on and reports its
// own mismatches after the recorded failure.
void RightDoubleClick(int control) {
  QWidget* widget = ShownWidget(NameOf(control));
  ASSERT_NE(widget, nullptr);
  QTest::mouseDClick(widget, Qt::RightButton);
}

// The background a row's class draws: off-state face for toggles, cell 1 for tables.
int Background(int control) {
  // The colour comes from a different attribute for each display class. If the read fails, color
  // stays -1 and EXPECT_GE records the failure. For tables the colour of cell MakePoint(1,
  // row.count) is taken.
  const ParDescriptor& row = ParTable[Row(control)];
  int color = -1;
  switch (DisplayClassOf(row)) {
    case DisplayClass::Toggle:
      EXPECT_GE(platform::GetCtrlAttribute(hParamPanel, control, platform::ATTR_OFF_COLOR, &color),
                0);
      break;
    case DisplayClass::Table:
      EXPECT_GE(
          platform::GetTableCellAttribute(hParamPanel, control, platform::MakePoint(1, row.count),
                                          platform::ATTR_TEXT_BGCOLOR, &color),
          0);
      break;
    default:
      EXPECT_GE(
          platform::GetCtrlAttribute(hParamPanel, control, platform::ATTR_TEXT_BGCOLOR, &color), 0);
  }
  return color;
}

// For each dimmed control, the first right double-click sets the mask flag of its row and paints
// the bypass colour. The second click clears the flag and brings back the colour read before.
// Toggles must also show the bypass colour on their on face.
TEST_F(ByPassTest, RightDoubleClickOnADimmedControlSwitchesItsFlagAndColour) {
  const struct {
    int control;
    int bypassed;
  } cases[] = {{ParamCtl::NUMvDriverOn, kBypassBlue},    {ParamCtl::TABiAcMax, kBypassBlue},
               {ParamCtl::TBresetByFreq, kBypassToggle}, {ParamCtl::RINGmodeSelection, kBypassBlue},
               {ParamCtl::STRinverter, kBypassBlue},     {ParamCtl::NUMvAcDenShift, kBypassBlue}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    const int row = Row(c.control);
    int dimmed = 0;
    ASSERT_GE(platform::GetCtrlAttribute(hParamPanel, c.control, platform::ATTR_DIMMED, &dimmed),
              0);
    // Only dimmed controls are covered here, so a case that is not dimmed stops the test.
    ASSERT_EQ(dimmed, 1);
    const int normal = Background(c.control);
    // If the normal colour already equalled the bypass colour, the check after the click would
    // pass without any change.
    ASSERT_NE(normal, c.bypassed);

    RightDoubleClick(c.control);
    EXPECT_EQ(ByPassMask[row], 1);
    EXPECT_EQ(Background(c.control), c.bypassed);
    if (DisplayClassOf(ParTable[row]) == DisplayClass::Toggle) {
      int on = -1;
      ASSERT_GE(platform::GetCtrlAttribute(hParamPanel, c.control, platform::ATTR_ON_COLOR, &on),
                0);
      EXPECT_EQ(on, c.bypassed);
    }

    RightDoubleClick(c.control);
    EXPECT_EQ(ByPassMask[row], 0);
    EXPECT_EQ(Background(c.control), normal);
  }
}

// Rows that may not be bypassed keep their colour and leave every mask flag at 0, and the callback
// returns 0 for them. A bypassable control makes the callback return 1 for both right double-click
// and right click.
TEST_F(ByPassTest, ControlsThatCannotBeBypassedIgnoreTheDoubleClickAndDoNotSwallowIt) {
  const int controls[] = {ParamCtl::NUMparChecksum,  ParamCtl::TABpar_spare,
                          ParamCtl::TABcal_spare,    ParamCtl::STRproductDevRev,
                          ParamCtl::NUMinfoChecksum, ParamCtl::TABinfo_spare};
  for (int control : controls) {
    SCOPED_TRACE(control);
    const int normal = Background(control);
    RightDoubleClick(control);
    // Calling DoPrmEvent directly exposes the callback's return value, which the real click above
    // cannot show.
    EXPECT_EQ(DoPrmEvent(hParamPanel, control, platform::EVENT_RIGHT_DOUBLE_CLICK, nullptr, 0, 0),
              0);
    EXPECT_EQ(Background(control), normal);
    // All PAR_TABLE_ROWS flags are checked, so a click that set the flag of some other row is also
    // caught.
    for (int i = 0; i < PAR_TABLE_ROWS; ++i) ASSERT_EQ(ByPassMask[i], 0) << "row " << i;
  }
  EXPECT_EQ(DoPrmEvent(hParamPanel, ParamCtl::NUMvDriverOn, platform::EVENT_RIGHT_DOUBLE_CLICK,
                       nullptr, 0, 0),
            1);
  EXPECT_EQ(
      DoPrmEvent(hParamPanel, ParamCtl::NUMvDriverOn, platform::EVENT_RIGHT_CLICK, nullptr, 0, 0),
      1);
}

// While a long operation lets events through, the panel's callback must start nothing.
TEST_F(ByPassTest, EventsArriveWhileBusyAreIgnored) {
  // fBusy is cleared again before the remaining checks, so a failed EXPECT cannot leave the shared
  // flag set.
  fBusy = true;
  EXPECT_EQ(DoPrmEvent(hParamPanel, ParamCtl::NUMvDriverOn, platform::EVENT_RIGHT_DOUBLE_CLICK,
                       nullptr, 0, 0),
            0);
  EXPECT_EQ(
      DoPrmEvent(hParamPanel, ParamCtl::NUMvDriverOn, platform::EVENT_RIGHT_CLICK, nullptr, 0, 0),
      0);
  EXPECT_EQ(DoPrmEvent(hParamPanel, ParamCtl::CBreadParam, platform::EVENT_COMMIT, nullptr, 0, 0),
            0);
  fBusy = false;
  EXPECT_EQ(ByPassMask[Row(ParamCtl::NUMvDriverOn)], 0);
  EXPECT_TRUE(popups.seen().empty()) << "no flow ran";
}

// A control that takes the focus is scrolled into view.
TEST_F(ByPassTest, TheFocusedControlIsScrolledIntoView) {
  // NUMinfoChecksum must reach below the panel's visible height. After scrolling to 0, the focus
  // has to scroll by exactly top + height - panelHeight to bring the control's bottom edge into
  // view.
  int top = 0, left = 0, height = 0, width = 0, panelHeight = 0;
  ASSERT_GE(platform::GetCtrlBoundingRect(hParamPanel, ParamCtl::NUMinfoChecksum, &top, &left,
                                          &height, &width),
            0);
  ASSERT_GE(platform::GetPanelAttribute(hParamPanel, platform::ATTR_HEIGHT, &panelHeight), 0);
  ASSERT_GT(top + height, panelHeight) << "the panel shows everything: nothing to scroll";
  ASSERT_GE(platform::SetPanelAttribute(hParamPanel, platform::ATTR_VSCROLL_OFFSET, 0), 0);
  EXPECT_EQ(
      DoPrmEvent(hParamPanel, ParamCtl::NUMinfoChecksum, platform::EVENT_GOT_FOCUS, nullptr, 0, 0),
      0);
  int offset = -1;
  ASSERT_GE(platform::GetPanelAttribute(hParamPanel, platform::ATTR_VSCROLL_OFFSET, &offset), 0);
  EXPECT_EQ(offset, top + height - panelHeight);
}

TEST_F(ByPassTest, ScatterColoursOnlyRowsThatMayBeBypassedAndAnyNonZeroFlagCountsAsSet) {
  // Flags of 2 rather than 1 show that Scatter treats any non-zero byte as set. ToggleByPass then
  // turns 2 into 0, not into 3 as flipping the low bit would.
  std::memset(ByPassMask, 2, 128);  // as a file may bring it
  ASSERT_TRUE(ScatterParPanel());
  EXPECT_EQ(Background(ParamCtl::NUMvDriverOn), kBypassBlue);
  EXPECT_EQ(Background(ParamCtl::TABiClipPerc2_BP), kBypassBlue);
  for (int control : {ParamCtl::TABpar_spare, ParamCtl::NUMparChecksum, ParamCtl::NUMcalChecksum,
                      ParamCtl::NUMproductCode, ParamCtl::STRproductNumRev}) {
    EXPECT_NE(Background(control), kBypassBlue) << control;
  }
  EXPECT_TRUE(ToggleByPass(ParamCtl::NUMvDriverOn));
  EXPECT_EQ(ByPassMask[Row(ParamCtl::NUMvDriverOn)], 0);
  EXPECT_NE(Background(ParamCtl::NUMvDriverOn), kBypassBlue);
}

TEST_F(ByPassTest, CheckByPassCopiesExactlyTheFlaggedFieldsAndRenewsTheChecksums) {
  // Distinct byte patterns in ParamRecord and bakParam let the comparison tell every byte copied
  // from the backup apart from every byte kept.
  for (std::size_t i = 0; i < PARAM_RECORD_SIZE; ++i) {
    ParamRecord[i] = static_cast<std::uint8_t>(i * 7 + 1);
    bakParam[i] = static_cast<std::uint8_t>(i * 13 + 5);
  }
  ByPassMask[Row(ParamCtl::TABiAcMax)] = 1;
  ByPassMask[Row(ParamCtl::STRinverter)] = 1;
  ByPassMask[Row(ParamCtl::TABpar_spare)] = 1;  // may not be bypassed: copies nothing
  ByPassMask[Row(ParamCtl::NUMvAcNull)] = 1;    // a CALIB row: not area 1
  std::vector<std::uint8_t> expected(ParamRecord, ParamRecord + PARAM_RECORD_SIZE);
  // Only the spans of the two bypassable area-1 flags, bytes 8 to 15 and 738 to 753, come from the
  // backup. The spare and CALIB flags add nothing.
  for (int i = 8; i <= 15; ++i) expected[i] = bakParam[i];
  for (int i = 738; i <= 753; ++i) expected[i] = bakParam[i];
  // The new parameter checksum is Sum16 of the first 970 bytes, stored low byte at 970 and high
  // byte at 971.
  const std::uint16_t sum = Sum16(expected.data(), 970);
  expected[970] = sum & 0xFF;
  expected[971] = sum >> 8;

  ASSERT_TRUE(CheckByPass(1));
  EXPECT_EQ(std::vector<std::uint8_t>(ParamRecord, ParamRecord + PARAM_RECORD_SIZE), expected);
  // These three lines show that CheckByPass(1) also renews the checksums of the calibration, info
  // and mask records.
  EXPECT_EQ(Word(CalibRecord + 58), Sum16(CalibRecord, 58));
  EXPECT_EQ(Word(InfoRecord + 14), Sum16(InfoRecord, 14));
  EXPECT_EQ(Word(ByPassMask + 128), Sum16(ByPassMask, 128));
}

TEST_F(ByPassTest, OtherAreasAreRefusedAndChangeNothing) {
  std::memset(bakParam, 0x55, sizeof bakParam);
  std::memset(bakCalib, 0x55, sizeof bakCalib);
  // Every flag is set and a known checksum word sits at 970, so any copy or checksum renewal for a
  // refused area would show in ParamRecord.
  std::memset(ByPassMask, 1, 128);
  SetWordLE(ParamRecord + 970, 0x1234);
  const std::vector<std::uint8_t> param(ParamRecord, ParamRecord + PARAM_RECORD_SIZE);
  for (std::uint16_t area : {0, 3, 4}) {
    EXPECT_FALSE(CheckByPass(area)) << area;
    EXPECT_FALSE(ActiveByPass(area)) << area;
  }
  EXPECT_EQ(std::vector<std::uint8_t>(ParamRecord, ParamRecord + PARAM_RECORD_SIZE), param);
}

// The spare flag alone makes area 1 active, yet CheckByPass copies none of the 0xA5 backup. Moving
// the flag to a CALIB row makes area 2 active instead of area 1.
TEST_F(ByPassTest, OnlyTheSpareFlagMakesTheAreaActiveButCopiesNothing) {
  ByPassMask[Row(ParamCtl::TABpar_spare)] = 1;
  std::memset(bakParam, 0xA5, sizeof bakParam);
  const std::vector<std::uint8_t> param(ParamRecord, ParamRecord + PARAM_RECORD_SIZE);
  EXPECT_TRUE(ActiveByPass(1));
  EXPECT_FALSE(ActiveByPass(2));
  ASSERT_TRUE(CheckByPass(1));
  EXPECT_EQ(std::vector<std::uint8_t>(ParamRecord, ParamRecord + PARAM_RECORD_SIZE), param);

  ByPassMask[Row(ParamCtl::TABpar_spare)] = 0;
  ByPassMask[Row(ParamCtl::NUMvAcDenShift)] = 1;  // last CALIB row that may be bypassed
  EXPECT_FALSE(ActiveByPass(1));
  EXPECT_TRUE(ActiveByPass(2));
}

// DeleteByPass zeroes the flags but keeps both checksum words. ByPassChanged therefore sees no
// change until GatherAllPanels renews the mask's checksum from the zeroed flags.
TEST_F(ByPassTest, DeleteByPassClearsTheFlagsOfMaskAndReferenceButNotTheirChecksums) {
  std::memset(ByPassMask, 1, 128);
  UpdateCheckSums();
  InitRefData();
  const std::uint16_t sum = Word(ByPassMask + 128);
  DeleteByPass();
  for (int i = 0; i < 128; ++i) {
    ASSERT_EQ(ByPassMask[i], 0);
    ASSERT_EQ(refByPass[i], 0);
  }
  EXPECT_EQ(Word(ByPassMask + 128), sum);
  EXPECT_EQ(Word(refByPass + 128), sum);
  EXPECT_FALSE(ByPassChanged());
  ASSERT_TRUE(GatherAllPanels());  // renews the mask's checksum: now it differs
  EXPECT_TRUE(ByPassChanged());
}

// Each case runs with confirm answers 1 and 0. DiscardNewData returns true only for 1, and exactly
// one confirm must appear, with a title naming what changed.
TEST_F(ByPassTest, LeavingAsksWithTheTitleOfWhatChanged) {
  const struct {
    bool data, mask;
    const char* title;
  } cases[] = {{true, true, "Updated parameters data and bypass mask!"},
               {true, false, "Updated parameters data!"},
               {false, true, "Updated parameters bypass mask!"}};
  for (const auto& c : cases) {
    for (int answer : {1, 0}) {
      ResetRecords();
      popups.clear();
      if (c.data) {
        ParamRecord[3] = 99;  // NUMvDriverOff 9.9
        CalibRecord[0] = 1;   // NUMvAcNull 1
        ASSERT_TRUE(ScatterAllPanels());
      }
      if (c.mask) {
        ASSERT_TRUE(ToggleByPass(ParamCtl::NUMvDriverOn));
      }
      ASSERT_TRUE(GatherAllPanels());  // as Exit does; the panel shows the same values
      popups.answerConfirm(answer);
      EXPECT_EQ(DiscardNewData(), answer == 1) << c.title;
      ASSERT_EQ(popups.seen().size(), 1u);
      EXPECT_EQ(popups.seen()[0].kind, Popup::Confirm);
      EXPECT_EQ(popups.seen()[0].title, c.title);
      EXPECT_EQ(popups.seen()[0].text, "Exit without saving changes?");
    }
  }
}

// Changing InfoRecord and gathering twice makes neither ParDataChanged nor ByPassChanged true, so
// leaving returns true without any dialog.
TEST_F(ByPassTest, InfoChangesAndPureGathersDoNotAsk) {
  InfoRecord[10] = 77;
  ASSERT_TRUE(ScatterAllPanels());
  ASSERT_TRUE(GatherAllPanels());
  ASSERT_TRUE(GatherAllPanels());
  EXPECT_FALSE(ParDataChanged());
  EXPECT_FALSE(ByPassChanged());
  EXPECT_TRUE(DiscardNewData());
  EXPECT_TRUE(popups.seen().empty());
}

// Right after StartProgram and one gather, DiscardNewData must return true and open no dialog.
TEST_F(ByPassTest, LeavingRightAfterStartUpAsksNothing) {
  StartProgram();
  ASSERT_TRUE(GatherAllPanels());
  EXPECT_TRUE(DiscardNewData());
  EXPECT_TRUE(popups.seen().empty());
}

// If the attribute read fails, dimmed stays -1: the button counts as not dimmed and a failure is
// recorded.
bool Dimmed(int button) {
  int dimmed = -1;
  EXPECT_GE(platform::GetCtrlAttribute(hParamPanel, button, platform::ATTR_DIMMED, &dimmed), 0);
  return dimmed == 1;
}

// The three send buttons come first and the three read buttons after, matching the {s, s, s, r, r,
// r} vectors below.
std::vector<bool> ButtonsDimmed() {
  return {Dimmed(ParamCtl::CBsendParam), Dimmed(ParamCtl::CBsendCalib),
          Dimmed(ParamCtl::CBsendInfo),  Dimmed(ParamCtl::CBreadParam),
          Dimmed(ParamCtl::CBreadCalib), Dimmed(ParamCtl::CBreadInfo)};
}

// With no open link all six buttons are dimmed. Once the port is open to the simulated controller,
// the send buttons dim for an empty configuration name or fSendBusy, and the read buttons dim only
// for fReadBusy.
TEST_F(ByPassTest, ParTimerDimsTheButtonsByLinkBusyFlagsAndConfigurationName) {
  ParTimer();
  EXPECT_EQ(ButtonsDimmed(), std::vector<bool>(6, true));

  testing_support::SimProcess sim;
  // Points the port setting at the simulator's pseudo-terminal, so OpenCommPort opens a link to
  // the simulated controller.
  ASSERT_TRUE(testing_support::ChoosePort(*Dir(), 7, sim.ptyPath()));
  OpenCommPort();
  ASSERT_TRUE(fCommOpen);

  const struct {
    const char* name;
    bool sendBusy, readBusy;
    bool sendDimmed, readDimmed;
  } cases[] = {{"", false, false, true, false},
               {"unitA", false, false, false, false},
               {"unitA", true, false, true, false},
               {"unitA", false, true, false, true},
               {"unitA", true, true, true, true}};
  for (const auto& c : cases) {
    ShowConfigName(c.name);
    fSendBusy = c.sendBusy;
    fReadBusy = c.readBusy;
    ParTimer();
    const bool s = c.sendDimmed, r = c.readDimmed;
    EXPECT_EQ(ButtonsDimmed(), (std::vector<bool>{s, s, s, r, r, r}))
        << "'" << c.name << "' " << c.sendBusy << c.readBusy;
  }
  // The busy flags are cleared before the last ParTimer and CloseCommPort, so neither flag carries
  // over into later tests.
  fSendBusy = fReadBusy = false;
  EXPECT_TRUE(ParTimer());  // the controller answered the ping
  CloseCommPort();
}

}  // namespace

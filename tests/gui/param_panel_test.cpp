// The binding between the records and the real PARAM panel (offscreen).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "param_gui_env.h"

using namespace param_env;

namespace {

// Every test starts from the state ResetRecords leaves: default records, no bypass, fresh
// checksums, panels scattered, so a test may change records and controls without affecting the
// next.
class ParamPanelTest : public ProgramOnceTest {
 protected:
  void SetUp() override { ResetRecords(); }
};

// The stored integer range a control can show and give back: the row's min..max in stored units,
// bounded by the element.
void StoredRange(const ParDescriptor& row, long* lo, long* hi) {
  // Any size other than 1 is bounded as a 2-byte element.
  const long elementLo = row.isSigned ? (row.size == 1 ? -128 : -32768) : 0;
  const long elementHi =
      row.isSigned ? (row.size == 1 ? 127 : 32767) : (row.size == 1 ? 255 : 65535);
  *lo = std::max(elementLo, static_cast<long>(std::ceil(row.min * row.scale - 1e-9)));
  *hi = std::min(elementHi, static_cast<long>(std::floor(row.max * row.scale + 1e-9)));
}

// Stores element k little-endian at k * size bytes into the field; a negative value keeps its low
// bits, so -2 in a 2-byte element becomes 0xFE, 0xFF.
void PutElement(const ParDescriptor& row, int k, long value) {
  std::uint8_t* at = FieldOf(row) + k * row.size;
  at[0] = static_cast<std::uint8_t>(value & 0xFF);
  if (row.size == 2) at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Every field gets a random value its control can hold; strings get letters up to a zero byte.
void FillShowableRecords(std::mt19937& random) {
  for (const ParDescriptor& row : ParTable) {
    // A count of 0 stands for a single element.
    const int elements = row.count == 0 ? 1 : row.count;
    if (row.kind == PAR_STRING) {
      std::memset(FieldOf(row), 0, FieldBytes(row));
      // Up to and including elements letters, so some strings fill every byte with no terminating
      // zero.
      const int letters = std::uniform_int_distribution<int>(0, elements)(random);
      for (int i = 0; i < letters; ++i)
        FieldOf(row)[i] = static_cast<std::uint8_t>('A' + random() % 26);
      continue;
    }
    long lo = 0, hi = 0;
    StoredRange(row, &lo, &hi);
    for (int k = 0; k < elements; ++k)
      PutElement(row, k, std::uniform_int_distribution<long>(lo, hi)(random));
  }
  // The mask gets a random 0, 1 or 2 only on rows that allow bypass; every other row stays 0.
  for (int i = 0; i < PAR_TABLE_ROWS; ++i)
    ByPassMask[i] = ParTable[i].byPassEnabled ? static_cast<std::uint8_t>(random() % 3) : 0;
  // Checksums are recomputed last, so the checksum words match the random contents and also take
  // part in the byte comparison.
  UpdateCheckSums();
}

// Whole copies of the three records and the bypass mask, so before and after can be compared byte
// for byte.
struct Snapshot {
  std::vector<std::uint8_t> param, calib, info, mask;
};

Snapshot Take() {
  return {{ParamRecord, ParamRecord + PARAM_RECORD_SIZE},
          {CalibRecord, CalibRecord + CALIB_RECORD_SIZE},
          {InfoRecord, InfoRecord + INFO_RECORD_SIZE},
          {ByPassMask, ByPassMask + BYPASS_MASK_SIZE}};
}

TEST_F(ParamPanelTest, ScatterThenGatherKeepsEveryRecordByteForByte) {
  // A fixed seed makes the three rounds the same on every run.
  std::mt19937 random(20240607);
  for (int round = 0; round < 3; ++round) {
    FillShowableRecords(random);
    const Snapshot before = Take();
    // Any value that the controls round, clamp or truncate would show up as a changed byte after
    // the gather.
    ASSERT_TRUE(ScatterParPanel());
    ASSERT_TRUE(GatherParPanel());
    const Snapshot after = Take();
    EXPECT_EQ(after.param, before.param) << "round " << round;
    EXPECT_EQ(after.calib, before.calib) << "round " << round;
    EXPECT_EQ(after.info, before.info) << "round " << round;
    EXPECT_EQ(after.mask, before.mask) << "round " << round;
  }
}

// The expected min and max are row.min and row.max without scaling, and a string's entry length is
// its count, or 1 when the count is 0.
TEST_F(ParamPanelTest, FormatGivesEveryControlItsRowsPrecisionRangeAndTableSize) {
  ASSERT_TRUE(FormatParPanel());
  for (const ParDescriptor& row : ParTable) {
    const DisplayClass cls = DisplayClassOf(row);
    if (cls == DisplayClass::Table) {
      int rows = 0;
      ASSERT_GE(platform::GetNumTableRows(hParamPanel, ControlOf(row), &rows), 0);
      EXPECT_EQ(rows, row.count) << row.field;
    } else if (cls == DisplayClass::Numeric) {
      int precision = -1;
      double min = -1, max = -1;
      ASSERT_GE(platform::GetCtrlAttribute(hParamPanel, ControlOf(row), platform::ATTR_PRECISION,
                                           &precision),
                0);
      ASSERT_GE(
          platform::GetCtrlAttribute(hParamPanel, ControlOf(row), platform::ATTR_MIN_VALUE, &min),
          0);
      ASSERT_GE(
          platform::GetCtrlAttribute(hParamPanel, ControlOf(row), platform::ATTR_MAX_VALUE, &max),
          0);
      EXPECT_EQ(precision, row.decimals) << row.field;
      EXPECT_EQ(min, row.min) << row.field;
      EXPECT_EQ(max, row.max) << row.field;
    } else if (cls == DisplayClass::String) {
      int length = -1;
      ASSERT_GE(platform::GetCtrlAttribute(hParamPanel, ControlOf(row),
                                           platform::ATTR_MAX_ENTRY_LENGTH, &length),
                0);
      EXPECT_EQ(length, row.count == 0 ? 1 : row.count) << row.field;
    }
  }
}

// The bytes written at the field's start, the text the control should show, and the whole field
// expected after the gather.
struct StringCase {
  int control;
  std::vector<std::uint8_t> field;
  std::string shown;
  std::vector<std::uint8_t> gathered;
};

TEST_F(ParamPanelTest, StringFieldsShowUpToTheFirstZeroAndGatherZeroFilled) {
  const std::vector<std::uint8_t> sixteen = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H',
                                             'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P'};
  // The first case shows that bytes after the first zero are dropped on gather. The second shows
  // that a full field with no zero is shown whole.
  const StringCase cases[] = {
      {ParamCtl::STRinverter,
       {'A', 'B', 0, 'X', 'Y', 'Z', 'W', 'V', 'U', 'T', 'S', 'R', 'Q', 'P', 'O', 'N'},
       "AB",
       {'A', 'B', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {ParamCtl::STRinverter, sixteen, "ABCDEFGHIJKLMNOP", sixteen},
      {ParamCtl::STRproductDevRev, {0}, "", {0}},
      {ParamCtl::STRproductNumRev, {'7'}, "7", {'7'}},
  };
  for (const StringCase& c : cases) {
    const ParDescriptor& row = ParTable[Row(c.control)];
    std::memcpy(FieldOf(row), c.field.data(), c.field.size());
    ASSERT_TRUE(ScatterParPanel());
    char text[64] = "?";
    ASSERT_GE(platform::GetCtrlVal(hParamPanel, c.control, text, sizeof text), 0);
    EXPECT_EQ(std::string(text), c.shown);
    ASSERT_TRUE(GatherParPanel());
    EXPECT_EQ(std::vector<std::uint8_t>(FieldOf(row), FieldOf(row) + FieldBytes(row)), c.gathered)
        << "shown as " << c.shown;
  }
}

TEST_F(ParamPanelTest, AfterAGatherTheChecksumControlsShowTheChecksums) {
  // Raw bytes in each record change, and deliberately wrong checksum words go right after the
  // covered bytes, so only a recomputing gather can pass.
  ParamRecord[2] = 150;    // NUMvDriverOn 15.0
  CalibRecord[22] = 0x10;  // NUMvBusRef low byte
  InfoRecord[10] = 0x39;   // NUMproductSerialNum low byte
  SetWordLE(ParamRecord + 970, 0x1234);
  SetWordLE(CalibRecord + 58, 0x1234);
  SetWordLE(InfoRecord + 14, 0x1234);
  ASSERT_TRUE(ScatterParPanel());
  ASSERT_TRUE(GatherParPanel());

  const struct {
    int control;
    const std::uint8_t* record;
    std::size_t covered;
  } sums[] = {{ParamCtl::NUMparChecksum, ParamRecord, 970},
              {ParamCtl::NUMcalChecksum, CalibRecord, 58},
              {ParamCtl::NUMinfoChecksum, InfoRecord, 14}};
  for (const auto& s : sums) {
    double shown = -1;
    ASSERT_GE(platform::GetCtrlVal(hParamPanel, s.control, &shown), 0);
    // Sum16 works like this: bytes summing to 0x10234 are masked to 0x0234, giving 0xFFFF - 0x0234
    // = 0xFDCB. The control and the stored word must both hold it.
    EXPECT_EQ(shown, Sum16(s.record, s.covered)) << "control " << s.control;
    EXPECT_EQ(Word(s.record + s.covered), Sum16(s.record, s.covered));
  }
}

// The damaged panel is a fresh one of our own; a sound one is loaded again afterwards.
TEST_F(ParamPanelTest, ATableWithFewerRowsThanItsCountMakesEveryScatterFailBeforeWriting) {
  ASSERT_TRUE(InitParPanel(hMainPanel));
  ResetRecords();
  double before = -1;
  ASSERT_GE(platform::GetCtrlVal(hParamPanel, ParamCtl::NUMvDriverOn, &before), 0);
  // 14.4 is the default value the reset shows.
  ASSERT_EQ(before, 14.4);

  // Deleting from row 5 to the end leaves 4 rows.
  ASSERT_GE(platform::DeleteTableRows(hParamPanel, ParamCtl::TABoutLvlThr, 5, -1),
            0);          // 5 -> 4 rows
  ParamRecord[2] = 160;  // NUMvDriverOn 16.0: a row long before the damaged table
  EXPECT_FALSE(ScatterParPanel());
  EXPECT_FALSE(ScatterAllPanels());
  double after = -1;
  ASSERT_GE(platform::GetCtrlVal(hParamPanel, ParamCtl::NUMvDriverOn, &after), 0);
  // The field still shows its old value, so the table check fails the scatter before any control
  // is written, even one earlier in the table.
  EXPECT_EQ(after, 14.4);

  // The damaged panel is replaced and shown again for the tests that follow.
  ASSERT_TRUE(InitParPanel(hMainPanel));
  platform::DisplayPanel(hParamPanel);
}

}  // namespace

// Returns -1 if the count could not be read; that failure is recorded as a test failure.
int RingItems(int control) {
  int count = -1;
  EXPECT_GE(platform::GetNumListItems(hParamPanel, control, &count), 0);
  return count;
}

// A mode byte from a controller or a file that no ring item stands for must survive the panel:
// a gather that stored the ring's previous item instead would send a changed parameter back.
// Its own item lasts only while that byte is shown.
TEST_F(ParamPanelTest, ARingByteWithoutItemIsShownAndGatheredUnchanged) {
  const ParDescriptor& mode = ParTable[RowOfControl(ParamCtl::RINGmodeSelection)];
  const ParDescriptor& level = ParTable[RowOfControl(ParamCtl::RINGvOutLevel)];
  ASSERT_TRUE(ScatterParPanel());
  // The number of items the ring has after a normal scatter.
  const int formItems = RingItems(ParamCtl::RINGmodeSelection);
  // Byte 7 has no ring item in the mode ring, and 200 is set in the level ring too.
  FieldOf(mode)[0] = 7;
  FieldOf(level)[0] = 200;
  ASSERT_TRUE(ScatterParPanel());
  ASSERT_TRUE(GatherParPanel());
  EXPECT_EQ(FieldOf(mode)[0], 7);
  EXPECT_EQ(FieldOf(level)[0], 200);
  int shown = -1;
  ASSERT_GE(platform::GetCtrlVal(hParamPanel, ParamCtl::RINGmodeSelection, &shown), 0);
  EXPECT_EQ(shown, 7);
  // Showing 7 adds exactly one extra item.
  EXPECT_EQ(RingItems(ParamCtl::RINGmodeSelection), formItems + 1);

  // A second unknown byte replaces the extra item rather than adding another one. The item stays
  // at index formItems and is relabelled with the new byte.
  FieldOf(mode)[0] = 9;
  ASSERT_TRUE(ScatterParPanel());
  EXPECT_EQ(RingItems(ParamCtl::RINGmodeSelection), formItems + 1);
  char label[32] = "";
  ASSERT_GE(platform::GetLabelFromIndex(hParamPanel, ParamCtl::RINGmodeSelection, formItems, label,
                                        sizeof label),
            0);
  EXPECT_STREQ(label, "9 (unknown)");

  // Once a byte that has its own item is shown, the extra item goes away.
  FieldOf(mode)[0] = 1;
  ASSERT_TRUE(ScatterParPanel());
  ASSERT_TRUE(GatherParPanel());
  EXPECT_EQ(FieldOf(mode)[0], 1);
  EXPECT_EQ(RingItems(ParamCtl::RINGmodeSelection), formItems);
}

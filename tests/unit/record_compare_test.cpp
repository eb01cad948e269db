// The comparison of two parameter sets on hand-made records: which fields and elements it lists,
// in which order, and the texts it shows for them (rings and toggles in the PARAM form's words).
#include "core/record_compare.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/difference_lines.h"

namespace {

// All four buffers start zeroed, so a case differs only where it writes; set() hands out raw
// pointers that are valid only while this Records lives.
struct Records {
  std::array<std::uint8_t, 972> param{};
  std::array<std::uint8_t, 60> calib{};
  std::array<std::uint8_t, 16> info{};
  std::array<std::uint8_t, 130> mask{};
  ParSet set() const { return {param.data(), calib.data(), info.data(), mask.data()}; }
};

// Element is -1 for a field that is not a table; byPassEnabled is false for the checksum, spare
// and info fields in the cases below.
struct Line {
  int row;
  ParArea area;
  int element;
  std::string ours;
  std::string theirs;
  bool byPassEnabled;
};

struct Case {
  const char* name;
  std::function<void(Records& ours, Records& theirs)> change;
  std::vector<Line> expected;
};

class CompareCase : public ::testing::TestWithParam<Case> {};

TEST_P(CompareCase, ListsTheDifferingFieldsAsShown) {
  Records ours, theirs;
  GetParam().change(ours, theirs);
  const std::vector<FieldDifference> found = CompareParSets(ours.set(), theirs.set());
  ASSERT_EQ(found.size(), GetParam().expected.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    const Line& want = GetParam().expected[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(found[i].row, want.row);
    EXPECT_EQ(found[i].area, want.area);
    EXPECT_EQ(found[i].element, want.element);
    EXPECT_EQ(found[i].ours, want.ours);
    EXPECT_EQ(found[i].theirs, want.theirs);
    EXPECT_EQ(found[i].byPassEnabled, want.byPassEnabled);
    // No case here sets a mask byte, so no difference may be reported as bypassed.
    EXPECT_FALSE(found[i].byPassed);
  }
}

const Case kCases[] = {
    {"Identical", [](Records&, Records&) {}, {}},
    {"ScalarScaledWithItsDecimals",
     [](Records& o, Records& t) {
       o.param[2] = 144;  // NUMvDriverOn, scale 10
       t.param[2] = 135;
     },
     {{2, PAR_AREA_PARAM, -1, "14.4", "13.5", true}}},
    {"TableElementsEachOnALine",
     [](Records& o, Records& t) {
       // TABvOutReg at 134, uint16 scale 8: element 2 is 1764 against 1760, element 3 0 against 8.
       o.param[138] = 0xE4, o.param[139] = 0x06;
       // Values are read low byte first: 0x06E4 is 1764, which over 8 is 220.5, and 0x06E0 is
       // 1760, or 220.0; byte 140, holding 8, starts element 3.
       t.param[138] = 0xE0, t.param[139] = 0x06;
       t.param[140] = 0x08;
     },
     {{25, PAR_AREA_PARAM, 2, "220.5", "220.0", true},
      {25, PAR_AREA_PARAM, 3, "0.0", "1.0", true}}},
    {"SignedTableElement",
     [](Records&, Records& t) {
       // 0xFF9C read as a signed 16-bit value is -100, so it shows as -10.0.
       t.param[786] = 0x9C, t.param[787] = 0xFF;  // TABlnrTemperature_VAL[15] = -100, scale 10
     },
     {{66, PAR_AREA_PARAM, 15, "0.0", "-10.0", true}}},
    {"RingAndToggleByTheirTexts",
     [](Records& o, Records& t) {
       // A toggle of 1 shows as ON. A ring value n shows as LEVEL n+1, so 2 is LEVEL 3 and the
       // untouched zero is LEVEL 1. A value with no text, such as 7 in the next case, shows as its
       // number.
       o.param[1] = 1;    // TBresetByFreq
       t.param[721] = 2;  // RINGvOutLevel
     },
     {{1, PAR_AREA_PARAM, -1, "ON", "OFF", true},
      {51, PAR_AREA_PARAM, -1, "LEVEL 1", "LEVEL 3", true}}},
    {"RingWithoutAKnownTextShowsTheNumber",
     [](Records&, Records& t) { t.param[722] = 7; },  // RINGpOutLevel
     {{52, PAR_AREA_PARAM, -1, "LEVEL 1", "7", true}}},
    {"StringAsText",
     [](Records& o, Records& t) {
       // The 0xB0 byte is read as Latin-1 and shown in UTF-8 as C2 B0.
       std::memcpy(&o.param[738], "INV-A", 5);       // STRinverter, 16 characters
       std::memcpy(&t.param[738], "INV-B7\xB0", 7);  // a degree sign, one Latin-1 byte
     },
     {{63, PAR_AREA_PARAM, -1, "INV-A", "INV-B7\xC2\xB0", true}}},
    {"BytesBehindAStringsEndAreNoDifference",
     [](Records& o, Records& t) {
       // Comparison stops at each string's first zero byte, so the xyz in ours counts for nothing.
       std::memcpy(&o.param[738], "AB\0xyz", 6);
       std::memcpy(&t.param[738], "AB", 2);
     },
     {}},
    {"ChecksumsAndSparesListedWithoutBypass",
     [](Records&, Records& t) {
       // Byte 879 is element 5 of the spare table; 0x1234 read low byte first is 4660, shown
       // without decimals.
       t.param[874 + 5] = 1;                      // TABpar_spare[5]
       t.param[970] = 0x34, t.param[971] = 0x12;  // NUMparChecksum
     },
     {{95, PAR_AREA_PARAM, 5, "0", "1", false}, {96, PAR_AREA_PARAM, -1, "0", "4660", false}}},
    {"CalibAndInfoFields",
     [](Records& o, Records& t) {
       // 0x0CD0 is 3280 and 0x0CD4 is 3284, which over 8 give 410.0 and 410.5; the serial 0x3039
       // is 12345.
       o.calib[22] = 0xD0, o.calib[23] = 0x0C;  // NUMvBusRef 3280, scale 8
       t.calib[22] = 0xD4, t.calib[23] = 0x0C;
       t.info[10] = 0x39, t.info[11] = 0x30;  // NUMproductSerialNum 12345
     },
     {{109, PAR_AREA_CALIB, -1, "410.0", "410.5", true},
      {125, PAR_AREA_INFO, -1, "0", "12345", false}}},
    {"RowOrderNotOffsetOrder",
     [](Records&, Records& t) {
       // Byte 28 holding 5 shows as 0.5 and byte 44 holding 7 shows as 0.007; the list follows row
       // order, so the higher offset comes first.
       t.param[28] = 5;  // TABiClipPerc1_VAL[0], row 12, at the lower offset
       t.param[44] = 7;  // TABiClipPerc1_BP[0], row 11, scale 1000
     },
     {{11, PAR_AREA_PARAM, 0, "0.000", "0.007", true},
      {12, PAR_AREA_PARAM, 0, "0.0", "0.5", true}}},
};

// Each case's name becomes its test name, so names must stay unique and valid as identifiers.
INSTANTIATE_TEST_SUITE_P(Records, CompareCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordCompare, ReportsTheFirstSetsBypassFlagAndCountsFields) {
  Records ours, theirs;
  // Bytes 8, 10 and 12 are elements 0 to 2 of row 7, and all are bypassed through this one mask
  // byte of the first set; any non-zero byte counts as set.
  ours.mask[7] = 2;  // TABiAcMax flagged with a non-zero byte other than 1
  theirs.param[8] = 1, theirs.param[10] = 1, theirs.param[12] = 1;
  theirs.param[2] = 1;
  const auto found = CompareParSets(ours.set(), theirs.set());
  ASSERT_EQ(found.size(), 4u);
  EXPECT_FALSE(found[0].byPassed);  // row 2
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(found[i].row, 7);
    EXPECT_EQ(found[i].element, i - 1);
    EXPECT_TRUE(found[i].byPassed);
  }
  // Fields are counted, not elements: row 2 and row 7 make 2 from four listed lines.
  EXPECT_EQ(DifferingFields(found), 2);
  EXPECT_EQ(DifferingFields({}), 0);
}

TEST(RecordCompare, AreasMissingFromEitherSetAreSkipped) {
  Records ours, theirs;
  ours.param[2] = 1, ours.calib[0] = 1, ours.info[0] = 1;
  ParSet controller = theirs.set();
  controller.info = nullptr;
  controller.mask = nullptr;
  // The second set has no info area, so the differing info byte is skipped; param row 2 and calib
  // byte 0, which is row 97, remain.
  const auto found = CompareParSets(ours.set(), controller);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].row, 2);
  EXPECT_EQ(found[1].row, 97);
  ParSet noMask = ours.set();
  noMask.mask = nullptr;
  // noMask shares ours' param bytes but has no mask, so setting this byte changes only the second
  // comparison.
  ours.mask[2] = 1;
  EXPECT_FALSE(CompareParSets(noMask, theirs.set())[0].byPassed);
  EXPECT_TRUE(CompareParSets(ours.set(), theirs.set())[0].byPassed);
}

// A listed difference as both front ends word it: the field's caption, its table element counted
// from 1 ("-" for no table), the values as shown.
TEST(DifferenceLines, NameTheFieldAndCountElementsFromOne) {
  Records ours, theirs;
  theirs.param[8] = 1;    // TABiAcMax, element 1
  theirs.param[722] = 1;  // RINGpOutLevel
  const auto found = CompareParSets(ours.set(), theirs.set());
  ASSERT_EQ(found.size(), 2u);
  // Value 1 at scale 10 shows as 0.1; element 0 is written as 1, and the TAB prefix is dropped
  // from field and caption.
  const DifferenceLine table = DifferenceLineOf(found[0]);
  EXPECT_EQ(table.field, "iAcMax");
  EXPECT_EQ(table.caption, "iAcMax");
  EXPECT_EQ(table.element, "1");
  EXPECT_EQ(DifferenceLineText(table), "PARAM\tiAcMax\t1\t0.0\t0.1");
  // The ring is not a table, so its element is '-', and its value 1 shows as LEVEL 2.
  EXPECT_EQ(DifferenceLineText(DifferenceLineOf(found[1])),
            "PARAM\tpOutLevel\t-\tLEVEL 1\tLEVEL 2");
}

}  // namespace

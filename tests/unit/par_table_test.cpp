// The descriptor table against the record layout, the defaults, the record checksum and the
// conversion between stored integers and displayed values.
#include "core/par_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/records.h"
#include "screen.h"

namespace {

// The stored default of every row, in row order, as the record tables give them.
// clang-format off
const std::int32_t kStoredDefaults[PAR_TABLE_ROWS] = {
    0, 0, 144, 135, 25, 0, 0, 660, 530, 5000,                 // rows 0-9
    9000, 0, 0, 0, 0, 0, 60, 150, 0, 0,                       // 10-19
    0, 0, 0, 0, 0, 1760, 0, 0, 0, 0,                          // 20-29
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                             // 30-39
    0, 0, 0, 0, 2, 50, 3280, 3040, 3040, 2400,                // 40-49
    0, 0, 0, 0, 0, 18, 9, 0, 200, 0,                          // 50-59
    230, 60, 50, 0, 0, 0, 0, 5, 64, 16,                       // 60-69
    32, 6, 60, 126, 320, 200, 0, 0, 0, 0,                     // 70-79
    800, 200, 35, 50, 50, 2200, 0, 20, 0, 0,                  // 80-89
    0, 0, 0, 0, 0, 0, 0,                                      // 90-96 (PARAM ends)
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                             // 97-106
    0, 0, 3280, 0, 0, 0, 1, 8, 0, 0,                          // 107-116 (CALIB ends)
    0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0,                          // 117-127 (INFO)
};
// clang-format on

// Rows whose byPassEnabled flag is 0: the spare arrays, the checksum words and all of INFO.
bool BypassExpected(int row) {
  return row != 95 && row != 96 && row != 115 && row != 116 && row < 117;
}

std::int32_t RawElement(const ParDescriptor& row, int index) {
  const std::uint8_t* at = FieldOf(row) + row.size * index;
  if (row.size == 1) return row.isSigned ? static_cast<std::int8_t>(at[0]) : at[0];
  const auto word = static_cast<std::uint16_t>(at[0] | at[1] << 8);
  return row.isSigned ? static_cast<std::int16_t>(word) : word;
}

void SetRawElement(const ParDescriptor& row, int index, std::int32_t value) {
  std::uint8_t* at = FieldOf(row) + row.size * index;
  at[0] = static_cast<std::uint8_t>(value);
  if (row.size == 2) at[1] = static_cast<std::uint8_t>(value >> 8);
}

const ParDescriptor& Row(int control) {
  const int row = RowOfControl(control);
  EXPECT_GE(row, 0);
  return ParTable[row];
}

TEST(ParTable, RowsTileEachRecordAndEndInItsChecksumWord) {
  struct Record {
    ParArea area;
    int first, last;
    std::size_t size;
  };
  for (const Record& r : {Record{PAR_AREA_PARAM, 0, 96, 972}, Record{PAR_AREA_CALIB, 97, 116, 60},
                          Record{PAR_AREA_INFO, 117, 127, 16}}) {
    EXPECT_EQ(RecordSizeOfArea(r.area), r.size);
    std::vector<int> rows;
    for (int i = r.first; i <= r.last; ++i) {
      EXPECT_EQ(ParTable[i].area, r.area) << "row " << i;
      rows.push_back(i);
    }
    std::sort(rows.begin(), rows.end(),
              [](int a, int b) { return ParTable[a].offset < ParTable[b].offset; });
    std::size_t next = 0;
    for (int i : rows) {
      EXPECT_EQ(ParTable[i].offset, next) << "row " << i;
      next = ParTable[i].offset + FieldBytes(ParTable[i]);
    }
    EXPECT_EQ(next, r.size);

    const ParDescriptor& sum = ParTable[r.last];
    EXPECT_EQ(sum.offset, r.size - 2);
    EXPECT_EQ(sum.size, 2);
    EXPECT_EQ(sum.count, 0);
    EXPECT_EQ(sum.isSigned, 0);
    EXPECT_EQ(sum.kind, PAR_NUMERIC);
    EXPECT_EQ(sum.min, 0);
    EXPECT_EQ(sum.max, 65535);
    EXPECT_EQ(sum.byPassEnabled, 0);
  }
  EXPECT_EQ(ParTable[96].control, ParamCtl::NUMparChecksum);
  EXPECT_EQ(ParTable[116].control, ParamCtl::NUMcalChecksum);
  EXPECT_EQ(ParTable[127].control, ParamCtl::NUMinfoChecksum);
}

TEST(ParTable, KindsFlagsAndControlsAreAsTabled) {
  for (int i = 0; i < PAR_TABLE_ROWS; ++i) {
    const ParDescriptor& row = ParTable[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(row.editable, 0);
    EXPECT_EQ(row.byPassEnabled != 0, BypassExpected(i));
    EXPECT_EQ(RowOfControl(row.control), i);
    EXPECT_TRUE(row.size == 1 || row.size == 2);
    if (row.kind == PAR_TOGGLE || row.kind == PAR_RING) {
      EXPECT_EQ(row.size, 1);
      EXPECT_EQ(row.count, 0);
      EXPECT_EQ(row.isSigned, 0);
    }
    if (row.kind == PAR_STRING) {
      EXPECT_EQ(row.size, 1);
      EXPECT_EQ(row.isSigned, 0);
      EXPECT_EQ(row.scale, 1);
      EXPECT_EQ(row.decimals, 0);
      EXPECT_EQ(row.min, 0);
      EXPECT_EQ(row.max, 255);
    }
  }
  EXPECT_EQ(RowOfControl(ParamCtl::CBsendParam), -1);
  EXPECT_EQ(Row(ParamCtl::STRinverter).count, 16);
  EXPECT_EQ(Row(ParamCtl::STRproductDevRev).count, 0);
  EXPECT_EQ(DisplayClassOf(Row(ParamCtl::TBresetByFreq)), DisplayClass::Toggle);
  EXPECT_EQ(DisplayClassOf(Row(ParamCtl::RINGvOutLevel)), DisplayClass::Ring);
  EXPECT_EQ(DisplayClassOf(Row(ParamCtl::STRinverter)), DisplayClass::String);
  EXPECT_EQ(DisplayClassOf(Row(ParamCtl::TABiAcMax)), DisplayClass::Table);
  EXPECT_EQ(DisplayClassOf(Row(ParamCtl::NUMminVac)), DisplayClass::Numeric);
  // Two of the rows that lie out of offset order.
  EXPECT_EQ(ParTable[11].control, ParamCtl::TABiClipPerc1_BP);
  EXPECT_EQ(ParTable[11].offset, 44);
  EXPECT_EQ(ParTable[82].control, ParamCtl::NUMddsDelayAlarm);
  EXPECT_EQ(ParTable[82].offset, 846);
}

TEST(Records, DefaultsGoIntoEveryElementAndChecksumsFollow) {
  std::memset(ParamRecord, 0xA5, PARAM_RECORD_SIZE);
  std::memset(CalibRecord, 0xA5, CALIB_RECORD_SIZE);
  std::memset(InfoRecord, 0xA5, INFO_RECORD_SIZE);
  std::memset(ByPassMask, 0, BYPASS_MASK_SIZE);
  InitParData();
  for (int i = 0; i < PAR_TABLE_ROWS; ++i) {
    const int elements = std::max<int>(ParTable[i].count, 1);
    for (int e = 0; e < elements; ++e) {
      EXPECT_EQ(RawElement(ParTable[i], e), kStoredDefaults[i]) << "row " << i << " element " << e;
    }
  }
  EXPECT_EQ(StoredToDisplayed(Row(ParamCtl::NUMmaxDvCurrBal), 0), 15.75);

  EXPECT_TRUE(UpdateCheckSums());
  EXPECT_FALSE(UpdateCheckSums());
  EXPECT_TRUE(RecordCheckSumValid(ParamRecord, PARAM_RECORD_SIZE));
  EXPECT_TRUE(RecordCheckSumValid(InfoRecord, INFO_RECORD_SIZE));
  // An empty mask: 128 zero bytes sum to 0.
  EXPECT_EQ(ByPassMask[128], 0xFF);
  EXPECT_EQ(ByPassMask[129], 0xFF);
  // CALIB defaults: 3280 (D0 0C), 1 and 8 sum to 0xE5.
  EXPECT_EQ(GetWordLE(CalibRecord + 58), 0xFFFF - 0xE5);
  // INFO defaults: day and month 1.
  EXPECT_EQ(GetWordLE(InfoRecord + 14), 0xFFFF - 2);

  CalibRecord[31] = 7;
  EXPECT_FALSE(RecordCheckSumValid(CalibRecord, CALIB_RECORD_SIZE));
  EXPECT_TRUE(UpdateCheckSums());
  EXPECT_TRUE(RecordCheckSumValid(CalibRecord, CALIB_RECORD_SIZE));
}

TEST(Records, ReferenceCopiesTakeRecordsAndMask) {
  InitParData();
  ByPassMask[5] = 1;
  UpdateCheckSums();
  std::memset(refParam, 0, PARAM_RECORD_SIZE);
  std::memset(refCalib, 0, CALIB_RECORD_SIZE);
  std::memset(refByPass, 0, BYPASS_MASK_SIZE);
  InitRefData();
  EXPECT_EQ(std::memcmp(refParam, ParamRecord, PARAM_RECORD_SIZE), 0);
  EXPECT_EQ(std::memcmp(refCalib, CalibRecord, CALIB_RECORD_SIZE), 0);
  EXPECT_EQ(std::memcmp(refByPass, ByPassMask, BYPASS_MASK_SIZE), 0);
  ByPassMask[5] = 0;
}

TEST(Records, CheckSumAndWordExamples) {
  const std::uint8_t abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(ParamCheckSum(abc, 3), 0xFED9);
  const std::uint8_t zeros[970] = {};
  EXPECT_EQ(ParamCheckSum(zeros, 970), 0xFFFF);
  EXPECT_EQ(ParamCheckSum(zeros, 0), 0xFFFF);
  // 300 bytes of 0xFF sum to 76500, which wraps to 10964 (0x2AD4).
  std::uint8_t ones[300];
  std::memset(ones, 0xFF, sizeof ones);
  EXPECT_EQ(ParamCheckSum(ones, 300), 0xFFFF - 0x2AD4);

  std::uint8_t word[2];
  SetWordLE(word, 0x1234);
  EXPECT_EQ(word[0], 0x34);
  EXPECT_EQ(word[1], 0x12);
  EXPECT_EQ(GetWordLE(word), 0x1234);
}

struct ConversionCase {
  int control;
  double displayed;
  std::int32_t stored;
};

TEST(Conversion, DisplayedToStoredRoundsAndClamps) {
  const ConversionCase cases[] = {
      {ParamCtl::NUMnominalVoltage, -2.5, -3},  // int16, scale 1: half away from zero
      {ParamCtl::NUMnominalVoltage, 2.5, 3},
      {ParamCtl::NUMnominalVoltage, -2.4, -2},
      {ParamCtl::NUMintSyncCoarse, -2.5, -3},  // int8
      {ParamCtl::NUMpwmDelayOn, 2.5, 3},       // uint8: half up
      {ParamCtl::NUMpwmDelayOn, 2.49, 2},
      {ParamCtl::NUMvDriverOn, 14.4, 144},
      {ParamCtl::NUMkICurrBal, 7.96875, 255},
      {ParamCtl::NUMkICurrBal, 7.99, 255},  // 256 does not fit a byte: clamped, not 0
      {ParamCtl::TABiClipPerc1_BP, 32.767, 32767},
      {ParamCtl::TABiClipPerc1_BP, 60, 32767},  // 60000 does not fit an int16: not negative
      {ParamCtl::TABiClipPerc2_BP, 60, 32767},
      {ParamCtl::NUMintSyncCoarse, -200, -128},
      {ParamCtl::NUMpwmDelayOn, -1, 0},
      {ParamCtl::NUMprotocolValidCode, 70000, 65535},
      {ParamCtl::TBresetByFreq, 1, 1},  // toggles: the plain byte, no scale
      {ParamCtl::RINGvOutLevel, 3, 3},
  };
  for (const ConversionCase& c : cases) {
    const ParDescriptor& row = Row(c.control);
    SetRawElement(row, 0, 0x55);
    DisplayedToStored(row, 0, c.displayed);
    EXPECT_EQ(RawElement(row, 0), c.stored) << "control " << c.control << " value " << c.displayed;
  }
}

TEST(Conversion, StoredToDisplayedExamples) {
  const ConversionCase cases[] = {
      {ParamCtl::TABlnrTemperature_VAL, -10.0, -100},
      {ParamCtl::NUMmaxDvCurrBal, 15.75, 126},
      {ParamCtl::NUMkICurrBal, 7.96875, 255},
      {ParamCtl::NUMintSyncCoarse, -128, -128},
      {ParamCtl::NUMprotocolValidCode, 65535, 65535},
      {ParamCtl::NUMhiLoadDelay, 2.55, 255},
      {ParamCtl::TBresetByFreq, 1, 1},
  };
  for (const ConversionCase& c : cases) {
    const ParDescriptor& row = Row(c.control);
    SetRawElement(row, 0, c.stored);
    EXPECT_DOUBLE_EQ(StoredToDisplayed(row, 0), c.displayed) << "control " << c.control;
  }
  // Elements of an array are addressed by index.
  const ParDescriptor& table = Row(ParamCtl::TABoutLvlThr);
  DisplayedToStored(table, 4, 123.4);
  EXPECT_EQ(RawElement(table, 4), 1234);
  EXPECT_DOUBLE_EQ(StoredToDisplayed(table, 4), 123.4);
}

TEST(Conversion, EveryStoredIntegerOfEveryNumericRowSurvivesTheRoundTrip) {
  for (int i = 0; i < PAR_TABLE_ROWS; ++i) {
    const ParDescriptor& row = ParTable[i];
    if (row.kind == PAR_STRING) continue;
    const std::int32_t lo = row.isSigned ? (row.size == 1 ? -128 : -32768) : 0;
    const std::int32_t hi =
        row.isSigned ? (row.size == 1 ? 127 : 32767) : (row.size == 1 ? 255 : 65535);
    const int last = std::max<int>(row.count, 1) - 1;
    for (std::int32_t stored = lo; stored <= hi; ++stored) {
      SetRawElement(row, last, stored);
      DisplayedToStored(row, last, StoredToDisplayed(row, last));
      const std::int32_t back = RawElement(row, last);
      if (back != stored) {
        ADD_FAILURE() << "row " << i << ": " << stored << " came back as " << back;
        break;
      }
    }
  }
}

}  // namespace

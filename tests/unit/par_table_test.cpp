// The descriptor table against the record layout, the defaults, the record checksum and the
// conversion between stored integers and displayed values.
#include "core/par_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"

namespace {

// Every row of the descriptor table as the record tables print it: area, offset, field,
// element type, count, kind, scale, decimals, min, max, displayed default, stored default,
// byPassEnabled. String rows carry scale 1, decimals 0, min 0 and max 255.
enum Type { U8, I8, U16, I16 };
// One expected descriptor row. Type folds size and signedness into one value that is split again
// when compared. stored is the raw default, def times scale rounded, such as 14.4 × 10 = 144 or
// 15.8 × 8 = 126.4 → 126.
struct TabledRow {
  ParArea area;
  std::uint16_t offset;
  const char* field;
  Type type;
  int count;
  ParKind kind;
  double scale;
  int decimals;
  double min, max, def;
  std::int32_t stored;
  int bypass;
};
// Short local names keep each table row on one line.
constexpr ParArea PARAM = PAR_AREA_PARAM, CALIB = PAR_AREA_CALIB, INFO = PAR_AREA_INFO;
constexpr ParKind NUMERIC = PAR_NUMERIC, TOGGLE = PAR_TOGGLE, RING = PAR_RING, STRING = PAR_STRING;

// clang-format off
const TabledRow kTabled[PAR_TABLE_ROWS] = {
    {PARAM, 0, "modeSelection", U8, 0, RING, 1, 0, 0, 1, 0, 0, 1},  // 0
    {PARAM, 1, "resetByFreq", U8, 0, TOGGLE, 1, 0, 0, 1, 0, 0, 1},  // 1
    {PARAM, 2, "vDriverOn", U8, 0, NUMERIC, 10, 1, 0, 20, 14.4, 144, 1},  // 2
    {PARAM, 3, "vDriverOff", U8, 0, NUMERIC, 10, 1, 0, 20, 13.5, 135, 1},  // 3
    {PARAM, 4, "underVoltDelay", U8, 0, NUMERIC, 10, 1, 0, 20, 2.5, 25, 1},  // 4
    {PARAM, 5, "par_free_01", U8, 0, NUMERIC, 1, 0, 0, 255, 0, 0, 1},  // 5
    {PARAM, 6, "minVac", U16, 0, NUMERIC, 10, 1, 0, 250, 0, 0, 1},  // 6
    {PARAM, 8, "iAcMax", U16, 4, NUMERIC, 10, 1, 0, 410, 66, 660, 1},  // 7
    {PARAM, 16, "iAcBase", U16, 4, NUMERIC, 10, 1, 0, 410, 53, 530, 1},  // 8
    {PARAM, 24, "sumIacMax", U16, 0, NUMERIC, 10, 1, 0, 6500, 500, 5000, 1},  // 9
    {PARAM, 26, "ddsLongOverIac", U16, 0, NUMERIC, 10, 1, 0, 6000, 900, 9000, 1},  // 10
    {PARAM, 44, "iClipPerc1_BP", I16, 8, NUMERIC, 1000, 3, 0, 60, 0, 0, 1},  // 11
    {PARAM, 28, "iClipPerc1_VAL", I16, 8, NUMERIC, 10, 1, 0, 100, 0, 0, 1},  // 12
    {PARAM, 76, "iClipPerc2_BP", I16, 8, NUMERIC, 1000, 3, 0, 60, 0, 0, 1},  // 13
    {PARAM, 60, "iClipPerc2_VAL", I16, 8, NUMERIC, 10, 1, 0, 100, 0, 0, 1},  // 14
    {PARAM, 92, "pwmDoublePulse", U8, 0, TOGGLE, 1, 0, 0, 1, 0, 0, 1},  // 15
    {PARAM, 93, "pwmDelayOn", U8, 0, NUMERIC, 1, 0, 0, 255, 60, 60, 1},  // 16
    {PARAM, 94, "percHalfSinClip", U16, 0, NUMERIC, 10, 1, 0, 100, 15, 150, 1},  // 17
    {PARAM, 96, "ddsHalfSinClip", U16, 0, NUMERIC, 10, 1, 0, 600, 0, 0, 1},  // 18
    {PARAM, 98, "pwmCountNoScale", U8, 0, NUMERIC, 1, 0, 0, 255, 0, 0, 1},  // 19
    {PARAM, 99, "pwmCompCountsAll", U8, 0, NUMERIC, 1, 0, 0, 255, 0, 0, 1},  // 20
    {PARAM, 100, "pwmCountZeroCorr", U8, 0, NUMERIC, 1, 0, 0, 255, 0, 0, 1},  // 21
    {PARAM, 101, "pwmMinValidCounts", U8, 0, NUMERIC, 1, 0, 0, 255, 0, 0, 1},  // 22
    {PARAM, 102, "scaleIacBp", U16, 8, NUMERIC, 10, 1, 0, 410, 0, 0, 1},  // 23
    {PARAM, 118, "scaleIacVal", U16, 8, NUMERIC, 8, 1, 0, 60, 0, 0, 1},  // 24
    {PARAM, 134, "vOutReg", U16, 4, NUMERIC, 8, 1, 60, 310, 220, 1760, 1},  // 25
    {PARAM, 142, "pwmDutyMax", U16, 0, NUMERIC, 10, 1, 0, 100, 0, 0, 1},  // 26
    {PARAM, 144, "pwm4erPoints_V50", U8, 0, NUMERIC, 1, 0, 0, 255, 0, 0, 1},  // 27
    {PARAM, 145, "pwm4erPoints_V60", U8, 0, NUMERIC, 1, 0, 0, 255, 0, 0, 1},  // 28
    {PARAM, 146, "pwmPeriod_V50", U16, 0, NUMERIC, 1, 0, 0, 512, 0, 0, 1},  // 29
    {PARAM, 148, "pwmPeriod_V60", U16, 0, NUMERIC, 1, 0, 0, 512, 0, 0, 1},  // 30
    {PARAM, 150, "pwmSinTable_V50", U16, 128, NUMERIC, 1, 0, 0, 512, 0, 0, 1},  // 31
    {PARAM, 406, "pwmSinTable_V60", U16, 128, NUMERIC, 1, 0, 0, 512, 0, 0, 1},  // 32
    {PARAM, 678, "fan_BP", I16, 8, NUMERIC, 10, 1, 0, 200, 0, 0, 1},  // 33
    {PARAM, 662, "fan_VAL", I16, 8, NUMERIC, 10, 1, 0, 100, 0, 0, 1},  // 34
    {PARAM, 694, "fanTempHys", U8, 0, NUMERIC, 10, 1, 0, 20, 0, 0, 1},  // 35
    {PARAM, 695, "overTempDelay", U8, 0, NUMERIC, 10, 1, 0, 20, 0, 0, 1},  // 36
    {PARAM, 696, "overTemp", U16, 0, NUMERIC, 10, 1, 0, 200, 0, 0, 1},  // 37
    {PARAM, 698, "coolingTemp", U16, 0, NUMERIC, 10, 1, 0, 200, 0, 0, 1},  // 38
    {PARAM, 700, "deratIclipTemp_1", U16, 0, NUMERIC, 10, 1, 0, 200, 0, 0, 1},  // 39
    {PARAM, 702, "deratIclipTemp_2", U16, 0, NUMERIC, 10, 1, 0, 200, 0, 0, 1},  // 40
    {PARAM, 704, "deratIclipPerc_1", U16, 0, NUMERIC, 10, 1, 0, 100, 0, 0, 1},  // 41
    {PARAM, 706, "deratIclipPerc_2", U16, 0, NUMERIC, 10, 1, 0, 100, 0, 0, 1},  // 42
    {PARAM, 708, "minIclipPerc", U16, 0, NUMERIC, 10, 1, 0, 100, 0, 0, 1},  // 43
    {PARAM, 710, "hiLoadHyst", U8, 0, NUMERIC, 10, 1, 0, 5, 0.2, 2, 1},  // 44
    {PARAM, 711, "hiLoadDelay", U8, 0, NUMERIC, 100, 2, 0, 2.55, 0.5, 50, 1},  // 45
    {PARAM, 712, "vBusReg", U16, 0, NUMERIC, 8, 1, 0, 450, 410, 3280, 1},  // 46
    {PARAM, 714, "vBusStartGen", U16, 0, NUMERIC, 8, 1, 0, 450, 380, 3040, 1},  // 47
    {PARAM, 716, "vBusOpenAc", U16, 0, NUMERIC, 8, 1, 0, 450, 380, 3040, 1},  // 48
    {PARAM, 718, "vBusCloseAc", U16, 0, NUMERIC, 8, 1, 0, 450, 300, 2400, 1},  // 49
    {PARAM, 720, "limPeakCurrent", U8, 0, TOGGLE, 1, 0, 0, 1, 0, 0, 1},  // 50
    {PARAM, 721, "vOutLevel", U8, 0, RING, 1, 0, 0, 3, 0, 0, 1},  // 51
    {PARAM, 722, "pOutLevel", U8, 0, RING, 1, 0, 0, 3, 0, 0, 1},  // 52
    {PARAM, 723, "par_free_02", U8, 0, NUMERIC, 1, 0, 0, 255, 0, 0, 1},  // 53
    {PARAM, 724, "waitOnCalibra", U8, 0, NUMERIC, 10, 1, 0, 25, 0, 0, 1},  // 54
    {PARAM, 725, "freqFilterSample", U8, 0, NUMERIC, 1, 0, 0, 20, 18, 18, 1},  // 55
    {PARAM, 726, "numPolarPair", U8, 0, NUMERIC, 1, 0, 0, 60, 9, 9, 1},  // 56
    {PARAM, 727, "par_free_03", U8, 0, NUMERIC, 1, 0, 0, 255, 0, 0, 1},  // 57
    {PARAM, 728, "freqStartGen", U16, 0, NUMERIC, 10, 1, 0, 1500, 20, 200, 1},  // 58
    {PARAM, 730, "freqOverSpeed", U16, 0, NUMERIC, 10, 1, 0, 1500, 0, 0, 1},  // 59
    {PARAM, 732, "nominalVoltage", I16, 0, NUMERIC, 1, 0, 0, 450, 230, 230, 1},  // 60
    {PARAM, 734, "nominalPower", I16, 0, NUMERIC, 10, 1, 0, 120, 6, 60, 1},  // 61
    {PARAM, 736, "nominalFrequency", I16, 0, NUMERIC, 1, 0, 0, 140, 50, 50, 1},  // 62
    {PARAM, 738, "inverter", U8, 16, STRING, 1, 0, 0, 255, 0, 0, 1},  // 63
    {PARAM, 754, "typeInverter", I16, 0, NUMERIC, 1, 0, 0, 200, 0, 0, 1},  // 64
    {PARAM, 788, "lnrTemperature_BP", I16, 16, NUMERIC, 1, 0, 0, 4095, 0, 0, 1},  // 65
    {PARAM, 756, "lnrTemperature_VAL", I16, 16, NUMERIC, 10, 1, -100, 250, 0, 0, 1},  // 66
    {PARAM, 820, "minI4CurrBal", U16, 0, NUMERIC, 10, 1, 0, 410, 0.5, 5, 1},  // 67
    {PARAM, 822, "kICurrBal", U8, 0, NUMERIC, 32, 2, 0, 7.99, 2, 64, 1},  // 68
    {PARAM, 823, "kFCurrBal", U8, 0, NUMERIC, 64, 3, 0, 3.98, 0.25, 16, 1},  // 69
    {PARAM, 824, "kPCurrBal", U8, 0, NUMERIC, 64, 3, 0, 3.98, 0.5, 32, 1},  // 70
    {PARAM, 825, "filtOrderCurrBal", U8, 0, NUMERIC, 1, 0, 0, 8, 6, 6, 1},  // 71
    {PARAM, 826, "maxDvIntCurrBal", U8, 0, NUMERIC, 8, 1, 0, 15.8, 7.5, 60, 1},  // 72
    {PARAM, 827, "maxDvCurrBal", U8, 0, NUMERIC, 8, 1, 0, 15.8, 15.8, 126, 1},  // 73
    {PARAM, 828, "maxDeltaVBus", U16, 0, NUMERIC, 8, 1, 0, 128, 40, 320, 1},  // 74
    {PARAM, 830, "maxRefDuty", U16, 0, NUMERIC, 1, 0, 0, 512, 200, 200, 1},  // 75
    {PARAM, 832, "minRefDuty", U16, 0, NUMERIC, 1, 0, 0, 512, 0, 0, 1},  // 76
    {PARAM, 834, "intSyncFine", U16, 0, NUMERIC, 1, 0, 0, 512, 0, 0, 1},  // 77
    {PARAM, 836, "intSyncCoarse", I8, 0, NUMERIC, 1, 0, -127, 127, 0, 0, 1},  // 78
    {PARAM, 837, "pwmSyncPoints", U8, 0, NUMERIC, 1, 0, 0, 255, 0, 0, 1},  // 79
    {PARAM, 838, "vAcStop", U16, 0, NUMERIC, 10, 1, 0, 260, 80, 800, 1},  // 80
    {PARAM, 840, "freqStop", U16, 0, NUMERIC, 10, 1, 0, 1500, 20, 200, 1},  // 81
    {PARAM, 846, "ddsDelayAlarm", U16, 0, NUMERIC, 10, 1, 0, 25, 3.5, 35, 1},  // 82
    {PARAM, 842, "msVacStop", U16, 0, NUMERIC, 1, 0, 0, 1000, 50, 50, 1},  // 83
    {PARAM, 844, "msFreqStop", U16, 0, NUMERIC, 1, 0, 0, 1000, 50, 50, 1},  // 84
    {PARAM, 848, "outLvlThr", U16, 5, NUMERIC, 10, 1, 0, 310, 220, 2200, 1},  // 85
    {PARAM, 858, "outLvlData", U8, 5, NUMERIC, 1, 0, 0, 4, 0, 0, 1},  // 86
    {PARAM, 863, "outLvlHys", U8, 0, NUMERIC, 10, 1, 0, 25, 2, 20, 1},  // 87
    {PARAM, 864, "outLvlFix", U8, 0, TOGGLE, 1, 0, 0, 1, 0, 0, 1},  // 88
    {PARAM, 865, "par_free_04", U8, 0, NUMERIC, 1, 0, 0, 255, 0, 0, 1},  // 89
    {PARAM, 866, "protocolValidCode", U16, 0, NUMERIC, 1, 0, 0, 65535, 0, 0, 1},  // 90
    {PARAM, 868, "reversedVoutPol", U8, 0, TOGGLE, 1, 0, 0, 1, 0, 0, 1},  // 91
    {PARAM, 869, "par_free_05", U8, 0, NUMERIC, 1, 0, 0, 255, 0, 0, 1},  // 92
    {PARAM, 870, "corMeasureIac", I16, 0, NUMERIC, 10, 1, -25, 25, 0, 0, 1},  // 93
    {PARAM, 872, "corMeasureVac", I16, 0, NUMERIC, 10, 1, -25, 25, 0, 0, 1},  // 94
    {PARAM, 874, "par_spare", U8, 96, NUMERIC, 1, 0, 0, 0, 0, 0, 0},  // 95
    {PARAM, 970, "parChecksum", U16, 0, NUMERIC, 1, 0, 0, 65535, 0, 0, 0},  // 96
    {CALIB, 0, "vAcNull", U16, 0, NUMERIC, 1, 0, 0, 4095, 0, 0, 1},  // 97
    {CALIB, 2, "iAcNull", U16, 0, NUMERIC, 1, 0, 0, 4095, 0, 0, 1},  // 98
    {CALIB, 4, "vAcCenterOffset", U8, 0, TOGGLE, 1, 0, 0, 1, 0, 0, 1},  // 99
    {CALIB, 5, "iAcCenterOffset", U8, 0, TOGGLE, 1, 0, 0, 1, 0, 0, 1},  // 100
    {CALIB, 6, "lnrIac_AD0", U16, 0, NUMERIC, 1, 0, 0, 4095, 0, 0, 1},  // 101
    {CALIB, 8, "lnrIac_AD1", U16, 0, NUMERIC, 1, 0, 0, 4095, 0, 0, 1},  // 102
    {CALIB, 10, "lnrIac_AD2", U16, 0, NUMERIC, 1, 0, 0, 4095, 0, 0, 1},  // 103
    {CALIB, 12, "lnrIac_val1", U16, 0, NUMERIC, 10, 1, 0, 410, 0, 0, 1},  // 104
    {CALIB, 14, "lnrIac_val2", U16, 0, NUMERIC, 10, 1, 0, 410, 0, 0, 1},  // 105
    {CALIB, 16, "lnrIac_valMax", U16, 0, NUMERIC, 10, 1, 0, 410, 0, 0, 1},  // 106
    {CALIB, 18, "lnrIac_offset2cap1", U16, 0, NUMERIC, 1, 0, 0, 4095, 0, 0, 1},  // 107
    {CALIB, 20, "lnrIac_offset2cap2", U16, 0, NUMERIC, 1, 0, 0, 4095, 0, 0, 1},  // 108
    {CALIB, 22, "vBusRef", U16, 0, NUMERIC, 8, 1, 50, 450, 410, 3280, 1},  // 109
    {CALIB, 24, "vBusRegVout", I8, 0, NUMERIC, 8, 1, -15, 15, 0, 0, 1},  // 110
    {CALIB, 25, "vBusRegMeas", I8, 0, NUMERIC, 8, 1, -15, 15, 0, 0, 1},  // 111
    {CALIB, 26, "vAcZeroCnt", U16, 0, NUMERIC, 1, 0, 0, 4095, 0, 0, 1},  // 112
    {CALIB, 28, "vAcNmrMul", U16, 0, NUMERIC, 1, 0, 0, 1275, 1, 1, 1},  // 113
    {CALIB, 30, "vAcDenShift", U8, 0, NUMERIC, 1, 0, 0, 32, 8, 8, 1},  // 114
    {CALIB, 31, "cal_spare", U8, 27, NUMERIC, 1, 0, 0, 0, 0, 0, 0},  // 115
    {CALIB, 58, "calChecksum", U16, 0, NUMERIC, 1, 0, 0, 65535, 0, 0, 0},  // 116
    {INFO, 0, "productCode", U16, 0, NUMERIC, 1, 0, 0, 9999, 0, 0, 0},  // 117
    {INFO, 2, "productVer", U8, 0, NUMERIC, 1, 0, 0, 99, 0, 0, 0},  // 118
    {INFO, 3, "productDevRev", U8, 0, STRING, 1, 0, 0, 255, 0, 0, 0},  // 119
    {INFO, 4, "productNumRev", U8, 0, STRING, 1, 0, 0, 255, 0, 0, 0},  // 120
    {INFO, 5, "productDay", U8, 0, NUMERIC, 1, 0, 1, 31, 1, 1, 0},  // 121
    {INFO, 6, "productMonth", U8, 0, NUMERIC, 1, 0, 1, 12, 1, 1, 0},  // 122
    {INFO, 7, "productYear", U8, 0, NUMERIC, 1, 0, 0, 99, 0, 0, 0},  // 123
    {INFO, 8, "productSerialExt", U16, 0, NUMERIC, 1, 0, 0, 65535, 0, 0, 0},  // 124
    {INFO, 10, "productSerialNum", U16, 0, NUMERIC, 1, 0, 0, 65535, 0, 0, 0},  // 125
    {INFO, 12, "info_spare", U8, 2, NUMERIC, 1, 0, 0, 255, 0, 0, 0},  // 126
    {INFO, 14, "infoChecksum", U16, 0, NUMERIC, 1, 0, 0, 65535, 0, 0, 0},  // 127
};
// clang-format on

std::int32_t RawElement(const ParDescriptor& row, int index) {
  // Elements are little-endian and lie size bytes apart from the start of the field. The int8_t
  // and int16_t casts sign-extend, so bytes 0x9C 0xFF give -100 on a signed word and 65436 on an
  // unsigned one.
  const std::uint8_t* at = FieldOf(row) + row.size * index;
  if (row.size == 1) return row.isSigned ? static_cast<std::int8_t>(at[0]) : at[0];
  const auto word = static_cast<std::uint16_t>(at[0] | at[1] << 8);
  return row.isSigned ? static_cast<std::int16_t>(word) : word;
}

// This writes the low byte, then the high byte for words, keeping only the low bits, so -100
// becomes 0x9C 0xFF. It bypasses DisplayedToStored so tests can plant any raw value.
void SetRawElement(const ParDescriptor& row, int index, std::int32_t value) {
  std::uint8_t* at = FieldOf(row) + row.size * index;
  at[0] = static_cast<std::uint8_t>(value);
  if (row.size == 2) at[1] = static_cast<std::uint8_t>(value >> 8);
}

// Looks the descriptor up by field name; an unknown name is reported as a test failure.
const ParDescriptor& Row(std::string_view field) {
  const int row = RowOfField(field);
  EXPECT_GE(row, 0) << field;
  return ParTable[row];
}

// Each field of each ParTable row is compared with kTabled at the same index, and SCOPED_TRACE
// adds the row number to every failure.
TEST(ParTable, EveryRowIsAsTabled) {
  for (int i = 0; i < PAR_TABLE_ROWS; ++i) {
    const ParDescriptor& row = ParTable[i];
    const TabledRow& want = kTabled[i];
    SCOPED_TRACE("row " + std::to_string(i));
    EXPECT_EQ(row.area, want.area);
    EXPECT_EQ(row.offset, want.offset);
    EXPECT_STREQ(row.field, want.field);
    // Size is 1 for U8 and I8 and 2 for the words.
    EXPECT_EQ(row.size, want.type == U8 || want.type == I8 ? 1 : 2);
    EXPECT_EQ(row.isSigned, want.type == I8 || want.type == I16 ? 1 : 0);
    EXPECT_EQ(row.count, want.count);
    EXPECT_EQ(row.kind, want.kind);
    EXPECT_EQ(row.scale, want.scale);
    EXPECT_EQ(row.decimals, want.decimals);
    EXPECT_EQ(row.min, want.min);
    EXPECT_EQ(row.max, want.max);
    EXPECT_EQ(row.def, want.def);
    EXPECT_EQ(row.byPassEnabled, want.bypass);
    // No row is marked editable in the table itself.
    EXPECT_EQ(row.editable, 0);
    // RowOfField must return this very index for every name, which also requires that no two rows
    // share a name.
    EXPECT_EQ(RowOfField(row.field), i);
  }
  // An unknown name gives -1.
  EXPECT_EQ(RowOfField("sendParam"), -1);
}

// The record tables themselves: each record is tiled without gap or overlap and ends in its
// checksum word.
TEST(ParTable, RowsTileEachRecord) {
  // Row range and byte size of each record: PARAM is rows 0 to 96 over 972 bytes, CALIB rows 97 to
  // 116 over 60, and INFO rows 117 to 127 over 16.
  struct Record {
    ParArea area;
    int first, last;
    std::size_t size;
  };
  for (const Record& r : {Record{PAR_AREA_PARAM, 0, 96, 972}, Record{PAR_AREA_CALIB, 97, 116, 60},
                          Record{PAR_AREA_INFO, 117, 127, 16}}) {
    EXPECT_EQ(RecordSizeOfArea(r.area), r.size);
    std::vector<int> rows;
    for (int i = r.first; i <= r.last; ++i) rows.push_back(i);
    // Rows are sorted by offset because table order is not memory order: iClipPerc1_BP at 44 is
    // listed before iClipPerc1_VAL at 28.
    std::sort(rows.begin(), rows.end(),
              [](int a, int b) { return ParTable[a].offset < ParTable[b].offset; });
    std::size_t next = 0;
    for (int i : rows) {
      EXPECT_EQ(ParTable[i].offset, next) << "row " << i;
      // Each field must start where the previous one ended, so any gap or overlap fails.
      // FieldBytes spans all elements, so iAcMax takes 4 × 2 = 8 bytes, from 8 up to 16.
      next = ParTable[i].offset + FieldBytes(ParTable[i]);
    }
    EXPECT_EQ(next, r.size);
    // The last row of each record, its checksum, must sit in the final two bytes.
    EXPECT_EQ(ParTable[r.last].offset, r.size - 2);
  }
}

// Toggle, ring and string kinds map to their own class. A numeric row is Table when it has a count
// (iAcMax has 4) and Numeric when count is 0. productDevRev, a string with count 0, is still
// String.
TEST(ParTable, DisplayClassFollowsKindAndCount) {
  const struct {
    const char* field;
    DisplayClass cls;
  } cases[] = {
      {"resetByFreq", DisplayClass::Toggle}, {"vOutLevel", DisplayClass::Ring},
      {"inverter", DisplayClass::String},    {"productDevRev", DisplayClass::String},
      {"iAcMax", DisplayClass::Table},       {"minVac", DisplayClass::Numeric},
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayClassOf(Row(c.field)), c.cls) << c.field;
}

TEST(Records, DefaultsGoIntoEveryElementAndChecksumsFollow) {
  // Filling with 0xA5 reveals any element InitParData does not write. The mask is cleared so its
  // checksum is that of an empty mask.
  std::memset(ParamRecord, 0xA5, PARAM_RECORD_SIZE);
  std::memset(CalibRecord, 0xA5, CALIB_RECORD_SIZE);
  std::memset(InfoRecord, 0xA5, INFO_RECORD_SIZE);
  std::memset(ByPassMask, 0, BYPASS_MASK_SIZE);
  InitParData();
  for (int i = 0; i < PAR_TABLE_ROWS; ++i) {
    // Single values have count 0 but still one element, and every array element must hold the same
    // default.
    const int elements = std::max<int>(ParTable[i].count, 1);
    for (int e = 0; e < elements; ++e) {
      EXPECT_EQ(RawElement(ParTable[i], e), kTabled[i].stored) << "row " << i << " element " << e;
    }
  }
  // 126 came from 15.8 × 8 = 126.4 and reads back as 126 / 8 = 15.75, not 15.8.
  EXPECT_EQ(StoredToDisplayed(Row("maxDvCurrBal"), 0), 15.75);

  // The first call rewrites the stale checksums and returns true; a second finds nothing to change
  // and returns false.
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

  // Byte 31 is the first cal_spare byte; changing it breaks the CALIB checksum until
  // UpdateCheckSums runs again.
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
  // InitRefData must copy PARAM, CALIB and the mask into the reference buffers, which were zeroed
  // first so a missed byte shows.
  InitRefData();
  EXPECT_EQ(std::memcmp(refParam, ParamRecord, PARAM_RECORD_SIZE), 0);
  EXPECT_EQ(std::memcmp(refCalib, CalibRecord, CALIB_RECORD_SIZE), 0);
  EXPECT_EQ(std::memcmp(refByPass, ByPassMask, BYPASS_MASK_SIZE), 0);
  // The flag is restored because ByPassMask is global and later tests read it.
  ByPassMask[5] = 0;
}

TEST(Records, CheckSumAndWordExamples) {
  const std::uint8_t abc[] = {'a', 'b', 'c'};
  // The checksum is 0xFFFF minus the byte sum kept to 16 bits: 'a'+'b'+'c' = 294 = 0x126 gives
  // 0xFED9, and no bytes or only zeros give 0xFFFF.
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
  const char* field;
  double displayed;
  std::int32_t stored;
};

TEST(Conversion, DisplayedToStoredRoundsAndClamps) {
  // Each case scales, rounds and then clamps to the range of the element type, not to the row's
  // min and max. kICurrBal 7.99 × 32 = 255.68 rounds to 256 and becomes 255, and iClipPerc1_BP 60
  // × 1000 = 60000 becomes 32767 though its row max is 60. intSyncCoarse -200 becomes -128, below
  // its row min of -127.
  const ConversionCase cases[] = {
      {"nominalVoltage", -2.5, -3},  // int16, scale 1: half away from zero
      {"nominalVoltage", 2.5, 3},
      {"nominalVoltage", -2.4, -2},
      {"intSyncCoarse", -2.5, -3},  // int8
      {"pwmDelayOn", 2.5, 3},       // uint8: half up
      {"pwmDelayOn", 2.49, 2},
      {"vDriverOn", 14.4, 144},
      {"kICurrBal", 7.96875, 255},
      {"kICurrBal", 7.99, 255},  // 256 does not fit a byte: clamped, not 0
      {"iClipPerc1_BP", 32.767, 32767},
      {"iClipPerc1_BP", 60, 32767},  // 60000 does not fit an int16: not negative
      {"iClipPerc2_BP", 60, 32767},
      {"intSyncCoarse", -200, -128},
      {"pwmDelayOn", -1, 0},
      {"protocolValidCode", 70000, 65535},
      {"resetByFreq", 1, 1},  // toggles: the plain byte, no scale
      {"vOutLevel", 3, 3},
  };
  for (const ConversionCase& c : cases) {
    const ParDescriptor& row = Row(c.field);
    // Planting 0x55 first catches a conversion that writes nothing.
    SetRawElement(row, 0, 0x55);
    DisplayedToStored(row, 0, c.displayed);
    EXPECT_EQ(RawElement(row, 0), c.stored) << c.field << " value " << c.displayed;
  }
}

TEST(Conversion, StoredToDisplayedExamples) {
  // The displayed value is stored over scale: -100 / 10 = -10.0, 126 / 8 = 15.75, 255 / 32 =
  // 7.96875 and 255 / 100 = 2.55.
  const ConversionCase cases[] = {
      {"lnrTemperature_VAL", -10.0, -100},
      {"maxDvCurrBal", 15.75, 126},
      {"kICurrBal", 7.96875, 255},
      {"intSyncCoarse", -128, -128},
      {"protocolValidCode", 65535, 65535},
      {"hiLoadDelay", 2.55, 255},
      {"resetByFreq", 1, 1},
  };
  for (const ConversionCase& c : cases) {
    const ParDescriptor& row = Row(c.field);
    SetRawElement(row, 0, c.stored);
    EXPECT_DOUBLE_EQ(StoredToDisplayed(row, 0), c.displayed) << c.field;
  }
  // Elements of an array are addressed by index.
  const ParDescriptor& table = Row("outLvlThr");
  // Index 4 is the fifth threshold, 8 bytes past the first, and 123.4 × 10 = 1234.
  DisplayedToStored(table, 4, 123.4);
  EXPECT_EQ(RawElement(table, 4), 1234);
  EXPECT_DOUBLE_EQ(StoredToDisplayed(table, 4), 123.4);
}

TEST(Conversion, EveryStoredIntegerOfEveryNumericRowSurvivesTheRoundTrip) {
  for (int i = 0; i < PAR_TABLE_ROWS; ++i) {
    const ParDescriptor& row = ParTable[i];
    // String rows hold raw characters and are not converted.
    if (row.kind == PAR_STRING) continue;
    const std::int32_t lo = row.isSigned ? (row.size == 1 ? -128 : -32768) : 0;
    const std::int32_t hi =
        row.isSigned ? (row.size == 1 ? 127 : 32767) : (row.size == 1 ? 255 : 65535);
    // Using the last element exercises index addressing at the end of each array; single values
    // use element 0.
    const int last = std::max<int>(row.count, 1) - 1;
    // Every value of the element type is tried, including those outside the row's min and max.
    // par_spare allows only 0 yet must keep 255, so conversion may clamp only to the type range,
    // and each scaled value must round back to the same integer.
    for (std::int32_t stored = lo; stored <= hi; ++stored) {
      SetRawElement(row, last, stored);
      DisplayedToStored(row, last, StoredToDisplayed(row, last));
      const std::int32_t back = RawElement(row, last);
      if (back != stored) {
        ADD_FAILURE() << "row " << i << ": " << stored << " came back as " << back;
        // One failure per row is enough; without the break a broken row could report up to 65536
        // times.
        break;
      }
    }
  }
}

}  // namespace

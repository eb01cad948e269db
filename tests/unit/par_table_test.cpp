// The descriptor table against the record layout, the defaults, the record checksum and the
// conversion between stored integers and displayed values.
#include "core/par_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/records.h"
#include "screen.h"

namespace {

// Every row of the descriptor table as the record tables print it: area, offset, control,
// element type, count, kind, scale, decimals, min, max, displayed default, stored default,
// byPassEnabled. String rows carry scale 1, decimals 0, min 0 and max 255.
enum Type { U8, I8, U16, I16 };
struct TabledRow {
  ParArea area;
  std::uint16_t offset;
  int control;
  Type type;
  int count;
  ParKind kind;
  double scale;
  int decimals;
  double min, max, def;
  std::int32_t stored;
  int bypass;
};
constexpr ParArea PARAM = PAR_AREA_PARAM, CALIB = PAR_AREA_CALIB, INFO = PAR_AREA_INFO;
constexpr ParKind NUMERIC = PAR_NUMERIC, TOGGLE = PAR_TOGGLE, RING = PAR_RING, STRING = PAR_STRING;

// clang-format off
const TabledRow kTabled[PAR_TABLE_ROWS] = {
    {PARAM, 0, ParamCtl::RINGmodeSelection, U8, 0, RING, 1, 0, 0, 1, 0, 0, 1},  // 0
    {PARAM, 1, ParamCtl::TBresetByFreq, U8, 0, TOGGLE, 1, 0, 0, 1, 0, 0, 1},  // 1
    {PARAM, 2, ParamCtl::NUMvDriverOn, U8, 0, NUMERIC, 10, 1, 0, 20, 14.4, 144, 1},  // 2
    {PARAM, 3, ParamCtl::NUMvDriverOff, U8, 0, NUMERIC, 10, 1, 0, 20, 13.5, 135, 1},  // 3
    {PARAM, 4, ParamCtl::NUMunderVoltDelay, U8, 0, NUMERIC, 10, 1, 0, 20, 2.5, 25, 1},  // 4
    {PARAM, 5, ParamCtl::NUMpar_free_01, U8, 0, NUMERIC, 1, 0, 0, 255, 0, 0, 1},  // 5
    {PARAM, 6, ParamCtl::NUMminVac, U16, 0, NUMERIC, 10, 1, 0, 250, 0, 0, 1},  // 6
    {PARAM, 8, ParamCtl::TABiAcMax, U16, 4, NUMERIC, 10, 1, 0, 410, 66, 660, 1},  // 7
    {PARAM, 16, ParamCtl::TABiAcBase, U16, 4, NUMERIC, 10, 1, 0, 410, 53, 530, 1},  // 8
    {PARAM, 24, ParamCtl::NUMsumIacMax, U16, 0, NUMERIC, 10, 1, 0, 6500, 500, 5000, 1},  // 9
    {PARAM, 26, ParamCtl::NUMddsLongOverIac, U16, 0, NUMERIC, 10, 1, 0, 6000, 900, 9000, 1},  // 10
    {PARAM, 44, ParamCtl::TABiClipPerc1_BP, I16, 8, NUMERIC, 1000, 3, 0, 60, 0, 0, 1},  // 11
    {PARAM, 28, ParamCtl::TABiClipPerc1_VAL, I16, 8, NUMERIC, 10, 1, 0, 100, 0, 0, 1},  // 12
    {PARAM, 76, ParamCtl::TABiClipPerc2_BP, I16, 8, NUMERIC, 1000, 3, 0, 60, 0, 0, 1},  // 13
    {PARAM, 60, ParamCtl::TABiClipPerc2_VAL, I16, 8, NUMERIC, 10, 1, 0, 100, 0, 0, 1},  // 14
    {PARAM, 92, ParamCtl::TBpwmDoublePulse, U8, 0, TOGGLE, 1, 0, 0, 1, 0, 0, 1},  // 15
    {PARAM, 93, ParamCtl::NUMpwmDelayOn, U8, 0, NUMERIC, 1, 0, 0, 255, 60, 60, 1},  // 16
    {PARAM, 94, ParamCtl::NUMpercHalfSinClip, U16, 0, NUMERIC, 10, 1, 0, 100, 15, 150, 1},  // 17
    {PARAM, 96, ParamCtl::NUMddsHalfSinClip, U16, 0, NUMERIC, 10, 1, 0, 600, 0, 0, 1},  // 18
    {PARAM, 98, ParamCtl::NUMpwmCountNoScale, U8, 0, NUMERIC, 1, 0, 0, 255, 0, 0, 1},  // 19
    {PARAM, 99, ParamCtl::NUMpwmCompCountsAll, U8, 0, NUMERIC, 1, 0, 0, 255, 0, 0, 1},  // 20
    {PARAM, 100, ParamCtl::NUMpwmCountZeroCorr, U8, 0, NUMERIC, 1, 0, 0, 255, 0, 0, 1},  // 21
    {PARAM, 101, ParamCtl::NUMpwmMinValidCounts, U8, 0, NUMERIC, 1, 0, 0, 255, 0, 0, 1},  // 22
    {PARAM, 102, ParamCtl::TABscaleIacBp, U16, 8, NUMERIC, 10, 1, 0, 410, 0, 0, 1},  // 23
    {PARAM, 118, ParamCtl::TABscaleIacVal, U16, 8, NUMERIC, 8, 1, 0, 60, 0, 0, 1},  // 24
    {PARAM, 134, ParamCtl::TABvOutReg, U16, 4, NUMERIC, 8, 1, 60, 310, 220, 1760, 1},  // 25
    {PARAM, 142, ParamCtl::NUMpwmDutyMax, U16, 0, NUMERIC, 10, 1, 0, 100, 0, 0, 1},  // 26
    {PARAM, 144, ParamCtl::NUMpwm4erPoints_V50, U8, 0, NUMERIC, 1, 0, 0, 255, 0, 0, 1},  // 27
    {PARAM, 145, ParamCtl::NUMpwm4erPoints_V60, U8, 0, NUMERIC, 1, 0, 0, 255, 0, 0, 1},  // 28
    {PARAM, 146, ParamCtl::NUMpwmPeriod_V50, U16, 0, NUMERIC, 1, 0, 0, 512, 0, 0, 1},  // 29
    {PARAM, 148, ParamCtl::NUMpwmPeriod_V60, U16, 0, NUMERIC, 1, 0, 0, 512, 0, 0, 1},  // 30
    {PARAM, 150, ParamCtl::TABpwmSinTable_V50, U16, 128, NUMERIC, 1, 0, 0, 512, 0, 0, 1},  // 31
    {PARAM, 406, ParamCtl::TABpwmSinTable_V60, U16, 128, NUMERIC, 1, 0, 0, 512, 0, 0, 1},  // 32
    {PARAM, 678, ParamCtl::TABfan_BP, I16, 8, NUMERIC, 10, 1, 0, 200, 0, 0, 1},  // 33
    {PARAM, 662, ParamCtl::TABfan_VAL, I16, 8, NUMERIC, 10, 1, 0, 100, 0, 0, 1},  // 34
    {PARAM, 694, ParamCtl::NUMfanTempHys, U8, 0, NUMERIC, 10, 1, 0, 20, 0, 0, 1},  // 35
    {PARAM, 695, ParamCtl::NUMoverTempDelay, U8, 0, NUMERIC, 10, 1, 0, 20, 0, 0, 1},  // 36
    {PARAM, 696, ParamCtl::NUMoverTemp, U16, 0, NUMERIC, 10, 1, 0, 200, 0, 0, 1},  // 37
    {PARAM, 698, ParamCtl::NUMcoolingTemp, U16, 0, NUMERIC, 10, 1, 0, 200, 0, 0, 1},  // 38
    {PARAM, 700, ParamCtl::NUMderatIclipTemp_1, U16, 0, NUMERIC, 10, 1, 0, 200, 0, 0, 1},  // 39
    {PARAM, 702, ParamCtl::NUMderatIclipTemp_2, U16, 0, NUMERIC, 10, 1, 0, 200, 0, 0, 1},  // 40
    {PARAM, 704, ParamCtl::NUMderatIclipPerc_1, U16, 0, NUMERIC, 10, 1, 0, 100, 0, 0, 1},  // 41
    {PARAM, 706, ParamCtl::NUMderatIclipPerc_2, U16, 0, NUMERIC, 10, 1, 0, 100, 0, 0, 1},  // 42
    {PARAM, 708, ParamCtl::NUMminIclipPerc, U16, 0, NUMERIC, 10, 1, 0, 100, 0, 0, 1},  // 43
    {PARAM, 710, ParamCtl::NUMhiLoadHyst, U8, 0, NUMERIC, 10, 1, 0, 5, 0.2, 2, 1},  // 44
    {PARAM, 711, ParamCtl::NUMhiLoadDelay, U8, 0, NUMERIC, 100, 2, 0, 2.55, 0.5, 50, 1},  // 45
    {PARAM, 712, ParamCtl::NUMvBusReg, U16, 0, NUMERIC, 8, 1, 0, 450, 410, 3280, 1},  // 46
    {PARAM, 714, ParamCtl::NUMvBusStartGen, U16, 0, NUMERIC, 8, 1, 0, 450, 380, 3040, 1},  // 47
    {PARAM, 716, ParamCtl::NUMvBusOpenAc, U16, 0, NUMERIC, 8, 1, 0, 450, 380, 3040, 1},  // 48
    {PARAM, 718, ParamCtl::NUMvBusCloseAc, U16, 0, NUMERIC, 8, 1, 0, 450, 300, 2400, 1},  // 49
    {PARAM, 720, ParamCtl::TBlimPeakCurrent, U8, 0, TOGGLE, 1, 0, 0, 1, 0, 0, 1},  // 50
    {PARAM, 721, ParamCtl::RINGvOutLevel, U8, 0, RING, 1, 0, 0, 3, 0, 0, 1},  // 51
    {PARAM, 722, ParamCtl::RINGpOutLevel, U8, 0, RING, 1, 0, 0, 3, 0, 0, 1},  // 52
    {PARAM, 723, ParamCtl::NUMpar_free_02, U8, 0, NUMERIC, 1, 0, 0, 255, 0, 0, 1},  // 53
    {PARAM, 724, ParamCtl::NUMwaitOnCalibra, U8, 0, NUMERIC, 10, 1, 0, 25, 0, 0, 1},  // 54
    {PARAM, 725, ParamCtl::NUMfreqFilterSample, U8, 0, NUMERIC, 1, 0, 0, 20, 18, 18, 1},  // 55
    {PARAM, 726, ParamCtl::NUMnumPolarPair, U8, 0, NUMERIC, 1, 0, 0, 60, 9, 9, 1},  // 56
    {PARAM, 727, ParamCtl::NUMpar_free_03, U8, 0, NUMERIC, 1, 0, 0, 255, 0, 0, 1},  // 57
    {PARAM, 728, ParamCtl::NUMfreqStartGen, U16, 0, NUMERIC, 10, 1, 0, 1500, 20, 200, 1},  // 58
    {PARAM, 730, ParamCtl::NUMfreqOverSpeed, U16, 0, NUMERIC, 10, 1, 0, 1500, 0, 0, 1},  // 59
    {PARAM, 732, ParamCtl::NUMnominalVoltage, I16, 0, NUMERIC, 1, 0, 0, 450, 230, 230, 1},  // 60
    {PARAM, 734, ParamCtl::NUMnominalPower, I16, 0, NUMERIC, 10, 1, 0, 120, 6, 60, 1},  // 61
    {PARAM, 736, ParamCtl::NUMnominalFrequency, I16, 0, NUMERIC, 1, 0, 0, 140, 50, 50, 1},  // 62
    {PARAM, 738, ParamCtl::STRinverter, U8, 16, STRING, 1, 0, 0, 255, 0, 0, 1},  // 63
    {PARAM, 754, ParamCtl::NUMtypeInverter, I16, 0, NUMERIC, 1, 0, 0, 200, 0, 0, 1},  // 64
    {PARAM, 788, ParamCtl::TABlnrTemperature_BP, I16, 16, NUMERIC, 1, 0, 0, 4095, 0, 0, 1},  // 65
    {PARAM, 756, ParamCtl::TABlnrTemperature_VAL, I16, 16, NUMERIC, 10, 1, -100, 250, 0, 0, 1},  // 66
    {PARAM, 820, ParamCtl::NUMminI4CurrBal, U16, 0, NUMERIC, 10, 1, 0, 410, 0.5, 5, 1},  // 67
    {PARAM, 822, ParamCtl::NUMkICurrBal, U8, 0, NUMERIC, 32, 2, 0, 7.99, 2, 64, 1},  // 68
    {PARAM, 823, ParamCtl::NUMkFCurrBal, U8, 0, NUMERIC, 64, 3, 0, 3.98, 0.25, 16, 1},  // 69
    {PARAM, 824, ParamCtl::NUMkPCurrBal, U8, 0, NUMERIC, 64, 3, 0, 3.98, 0.5, 32, 1},  // 70
    {PARAM, 825, ParamCtl::NUMfiltOrderCurrBal, U8, 0, NUMERIC, 1, 0, 0, 8, 6, 6, 1},  // 71
    {PARAM, 826, ParamCtl::NUMmaxDvIntCurrBal, U8, 0, NUMERIC, 8, 1, 0, 15.8, 7.5, 60, 1},  // 72
    {PARAM, 827, ParamCtl::NUMmaxDvCurrBal, U8, 0, NUMERIC, 8, 1, 0, 15.8, 15.8, 126, 1},  // 73
    {PARAM, 828, ParamCtl::NUMmaxDeltaVBus, U16, 0, NUMERIC, 8, 1, 0, 128, 40, 320, 1},  // 74
    {PARAM, 830, ParamCtl::NUMmaxRefDuty, U16, 0, NUMERIC, 1, 0, 0, 512, 200, 200, 1},  // 75
    {PARAM, 832, ParamCtl::NUMminRefDuty, U16, 0, NUMERIC, 1, 0, 0, 512, 0, 0, 1},  // 76
    {PARAM, 834, ParamCtl::NUMintSyncFine, U16, 0, NUMERIC, 1, 0, 0, 512, 0, 0, 1},  // 77
    {PARAM, 836, ParamCtl::NUMintSyncCoarse, I8, 0, NUMERIC, 1, 0, -127, 127, 0, 0, 1},  // 78
    {PARAM, 837, ParamCtl::NUMpwmSyncPoints, U8, 0, NUMERIC, 1, 0, 0, 255, 0, 0, 1},  // 79
    {PARAM, 838, ParamCtl::NUMvAcStop, U16, 0, NUMERIC, 10, 1, 0, 260, 80, 800, 1},  // 80
    {PARAM, 840, ParamCtl::NUMfreqStop, U16, 0, NUMERIC, 10, 1, 0, 1500, 20, 200, 1},  // 81
    {PARAM, 846, ParamCtl::NUMddsDelayAlarm, U16, 0, NUMERIC, 10, 1, 0, 25, 3.5, 35, 1},  // 82
    {PARAM, 842, ParamCtl::NUMmsVacStop, U16, 0, NUMERIC, 1, 0, 0, 1000, 50, 50, 1},  // 83
    {PARAM, 844, ParamCtl::NUMmsFreqStop, U16, 0, NUMERIC, 1, 0, 0, 1000, 50, 50, 1},  // 84
    {PARAM, 848, ParamCtl::TABoutLvlThr, U16, 5, NUMERIC, 10, 1, 0, 310, 220, 2200, 1},  // 85
    {PARAM, 858, ParamCtl::TABoutLvlData, U8, 5, NUMERIC, 1, 0, 0, 4, 0, 0, 1},  // 86
    {PARAM, 863, ParamCtl::NUMoutLvlHys, U8, 0, NUMERIC, 10, 1, 0, 25, 2, 20, 1},  // 87
    {PARAM, 864, ParamCtl::TBoutLvlFix, U8, 0, TOGGLE, 1, 0, 0, 1, 0, 0, 1},  // 88
    {PARAM, 865, ParamCtl::NUMpar_free_04, U8, 0, NUMERIC, 1, 0, 0, 255, 0, 0, 1},  // 89
    {PARAM, 866, ParamCtl::NUMprotocolValidCode, U16, 0, NUMERIC, 1, 0, 0, 65535, 0, 0, 1},  // 90
    {PARAM, 868, ParamCtl::TBreversedVoutPol, U8, 0, TOGGLE, 1, 0, 0, 1, 0, 0, 1},  // 91
    {PARAM, 869, ParamCtl::NUMpar_free_05, U8, 0, NUMERIC, 1, 0, 0, 255, 0, 0, 1},  // 92
    {PARAM, 870, ParamCtl::NUMcorMeasureIac, I16, 0, NUMERIC, 10, 1, -25, 25, 0, 0, 1},  // 93
    {PARAM, 872, ParamCtl::NUMcorMeasureVac, I16, 0, NUMERIC, 10, 1, -25, 25, 0, 0, 1},  // 94
    {PARAM, 874, ParamCtl::TABpar_spare, U8, 96, NUMERIC, 1, 0, 0, 0, 0, 0, 0},  // 95
    {PARAM, 970, ParamCtl::NUMparChecksum, U16, 0, NUMERIC, 1, 0, 0, 65535, 0, 0, 0},  // 96
    {CALIB, 0, ParamCtl::NUMvAcNull, U16, 0, NUMERIC, 1, 0, 0, 4095, 0, 0, 1},  // 97
    {CALIB, 2, ParamCtl::NUMiAcNull, U16, 0, NUMERIC, 1, 0, 0, 4095, 0, 0, 1},  // 98
    {CALIB, 4, ParamCtl::TBvAcCenterOffset, U8, 0, TOGGLE, 1, 0, 0, 1, 0, 0, 1},  // 99
    {CALIB, 5, ParamCtl::TBiAcCenterOffset, U8, 0, TOGGLE, 1, 0, 0, 1, 0, 0, 1},  // 100
    {CALIB, 6, ParamCtl::NUMlnrIac_AD0, U16, 0, NUMERIC, 1, 0, 0, 4095, 0, 0, 1},  // 101
    {CALIB, 8, ParamCtl::NUMlnrIac_AD1, U16, 0, NUMERIC, 1, 0, 0, 4095, 0, 0, 1},  // 102
    {CALIB, 10, ParamCtl::NUMlnrIac_AD2, U16, 0, NUMERIC, 1, 0, 0, 4095, 0, 0, 1},  // 103
    {CALIB, 12, ParamCtl::NUMlnrIac_val1, U16, 0, NUMERIC, 10, 1, 0, 410, 0, 0, 1},  // 104
    {CALIB, 14, ParamCtl::NUMlnrIac_val2, U16, 0, NUMERIC, 10, 1, 0, 410, 0, 0, 1},  // 105
    {CALIB, 16, ParamCtl::NUMlnrIac_valMax, U16, 0, NUMERIC, 10, 1, 0, 410, 0, 0, 1},  // 106
    {CALIB, 18, ParamCtl::NUMlnrIac_offset2cap1, U16, 0, NUMERIC, 1, 0, 0, 4095, 0, 0, 1},  // 107
    {CALIB, 20, ParamCtl::NUMlnrIac_offset2cap2, U16, 0, NUMERIC, 1, 0, 0, 4095, 0, 0, 1},  // 108
    {CALIB, 22, ParamCtl::NUMvBusRef, U16, 0, NUMERIC, 8, 1, 50, 450, 410, 3280, 1},  // 109
    {CALIB, 24, ParamCtl::NUMvBusRegVout, I8, 0, NUMERIC, 8, 1, -15, 15, 0, 0, 1},  // 110
    {CALIB, 25, ParamCtl::NUMvBusRegMeas, I8, 0, NUMERIC, 8, 1, -15, 15, 0, 0, 1},  // 111
    {CALIB, 26, ParamCtl::NUMvAcZeroCnt, U16, 0, NUMERIC, 1, 0, 0, 4095, 0, 0, 1},  // 112
    {CALIB, 28, ParamCtl::NUMvAcNmrMul, U16, 0, NUMERIC, 1, 0, 0, 1275, 1, 1, 1},  // 113
    {CALIB, 30, ParamCtl::NUMvAcDenShift, U8, 0, NUMERIC, 1, 0, 0, 32, 8, 8, 1},  // 114
    {CALIB, 31, ParamCtl::TABcal_spare, U8, 27, NUMERIC, 1, 0, 0, 0, 0, 0, 0},  // 115
    {CALIB, 58, ParamCtl::NUMcalChecksum, U16, 0, NUMERIC, 1, 0, 0, 65535, 0, 0, 0},  // 116
    {INFO, 0, ParamCtl::NUMproductCode, U16, 0, NUMERIC, 1, 0, 0, 9999, 0, 0, 0},  // 117
    {INFO, 2, ParamCtl::NUMproductVer, U8, 0, NUMERIC, 1, 0, 0, 99, 0, 0, 0},  // 118
    {INFO, 3, ParamCtl::STRproductDevRev, U8, 0, STRING, 1, 0, 0, 255, 0, 0, 0},  // 119
    {INFO, 4, ParamCtl::STRproductNumRev, U8, 0, STRING, 1, 0, 0, 255, 0, 0, 0},  // 120
    {INFO, 5, ParamCtl::NUMproductDay, U8, 0, NUMERIC, 1, 0, 1, 31, 1, 1, 0},  // 121
    {INFO, 6, ParamCtl::NUMproductMonth, U8, 0, NUMERIC, 1, 0, 1, 12, 1, 1, 0},  // 122
    {INFO, 7, ParamCtl::NUMproductYear, U8, 0, NUMERIC, 1, 0, 0, 99, 0, 0, 0},  // 123
    {INFO, 8, ParamCtl::NUMproductSerialExt, U16, 0, NUMERIC, 1, 0, 0, 65535, 0, 0, 0},  // 124
    {INFO, 10, ParamCtl::NUMproductSerialNum, U16, 0, NUMERIC, 1, 0, 0, 65535, 0, 0, 0},  // 125
    {INFO, 12, ParamCtl::TABinfo_spare, U8, 2, NUMERIC, 1, 0, 0, 255, 0, 0, 0},  // 126
    {INFO, 14, ParamCtl::NUMinfoChecksum, U16, 0, NUMERIC, 1, 0, 0, 65535, 0, 0, 0},  // 127
};
// clang-format on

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

TEST(ParTable, EveryRowIsAsTabled) {
  for (int i = 0; i < PAR_TABLE_ROWS; ++i) {
    const ParDescriptor& row = ParTable[i];
    const TabledRow& want = kTabled[i];
    SCOPED_TRACE("row " + std::to_string(i));
    EXPECT_EQ(row.area, want.area);
    EXPECT_EQ(row.offset, want.offset);
    EXPECT_EQ(row.control, want.control);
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
    EXPECT_EQ(row.editable, 0);
    EXPECT_EQ(RowOfControl(row.control), i);
  }
  EXPECT_EQ(RowOfControl(ParamCtl::CBsendParam), -1);
}

// The record tables themselves: each record is tiled without gap or overlap and ends in its
// checksum word.
TEST(ParTable, RowsTileEachRecord) {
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
    std::sort(rows.begin(), rows.end(),
              [](int a, int b) { return ParTable[a].offset < ParTable[b].offset; });
    std::size_t next = 0;
    for (int i : rows) {
      EXPECT_EQ(ParTable[i].offset, next) << "row " << i;
      next = ParTable[i].offset + FieldBytes(ParTable[i]);
    }
    EXPECT_EQ(next, r.size);
    EXPECT_EQ(ParTable[r.last].offset, r.size - 2);
  }
}

TEST(ParTable, DisplayClassFollowsKindAndCount) {
  const struct {
    int control;
    DisplayClass cls;
  } cases[] = {
      {ParamCtl::TBresetByFreq, DisplayClass::Toggle},
      {ParamCtl::RINGvOutLevel, DisplayClass::Ring},
      {ParamCtl::STRinverter, DisplayClass::String},
      {ParamCtl::STRproductDevRev, DisplayClass::String},
      {ParamCtl::TABiAcMax, DisplayClass::Table},
      {ParamCtl::NUMminVac, DisplayClass::Numeric},
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayClassOf(Row(c.control)), c.cls) << c.control;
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
      EXPECT_EQ(RawElement(ParTable[i], e), kTabled[i].stored) << "row " << i << " element " << e;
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

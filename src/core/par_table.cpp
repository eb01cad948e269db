// The parameter descriptor table and the per-row access to the records.
#include "core/par_table.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/records.h"
#include "screen.h"

// One row per record field, in row order. Rows 11/12, 13/14, 33/34, 65/66 and 82-84 are not in
// offset order: the row number is what the bypass mask indexes, so the order must stay as it is.
// String rows carry scale 1, decimals 0 and the byte range 0..255.
// clang-format off
const ParDescriptor ParTable[PAR_TABLE_ROWS] = {
 // area, offset, control, min, max, default, decimals, scale, size, count, signed, kind, byPass, editable
    {PAR_AREA_PARAM, 0, ParamCtl::RINGmodeSelection, 0, 1, 0, 0, 1, 1, 0, 0, PAR_RING, 1, 0},  // 0
    {PAR_AREA_PARAM, 1, ParamCtl::TBresetByFreq, 0, 1, 0, 0, 1, 1, 0, 0, PAR_TOGGLE, 1, 0},  // 1
    {PAR_AREA_PARAM, 2, ParamCtl::NUMvDriverOn, 0, 20, 14.4, 1, 10, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 2
    {PAR_AREA_PARAM, 3, ParamCtl::NUMvDriverOff, 0, 20, 13.5, 1, 10, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 3
    {PAR_AREA_PARAM, 4, ParamCtl::NUMunderVoltDelay, 0, 20, 2.5, 1, 10, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 4
    {PAR_AREA_PARAM, 5, ParamCtl::NUMpar_free_01, 0, 255, 0, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 5
    {PAR_AREA_PARAM, 6, ParamCtl::NUMminVac, 0, 250, 0, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 6
    {PAR_AREA_PARAM, 8, ParamCtl::TABiAcMax, 0, 410, 66, 1, 10, 2, 4, 0, PAR_NUMERIC, 1, 0},  // 7
    {PAR_AREA_PARAM, 16, ParamCtl::TABiAcBase, 0, 410, 53, 1, 10, 2, 4, 0, PAR_NUMERIC, 1, 0},  // 8
    {PAR_AREA_PARAM, 24, ParamCtl::NUMsumIacMax, 0, 6500, 500, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 9
    {PAR_AREA_PARAM, 26, ParamCtl::NUMddsLongOverIac, 0, 6000, 900, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 10
    {PAR_AREA_PARAM, 44, ParamCtl::TABiClipPerc1_BP, 0, 60, 0, 3, 1000, 2, 8, 1, PAR_NUMERIC, 1, 0},  // 11
    {PAR_AREA_PARAM, 28, ParamCtl::TABiClipPerc1_VAL, 0, 100, 0, 1, 10, 2, 8, 1, PAR_NUMERIC, 1, 0},  // 12
    {PAR_AREA_PARAM, 76, ParamCtl::TABiClipPerc2_BP, 0, 60, 0, 3, 1000, 2, 8, 1, PAR_NUMERIC, 1, 0},  // 13
    {PAR_AREA_PARAM, 60, ParamCtl::TABiClipPerc2_VAL, 0, 100, 0, 1, 10, 2, 8, 1, PAR_NUMERIC, 1, 0},  // 14
    {PAR_AREA_PARAM, 92, ParamCtl::TBpwmDoublePulse, 0, 1, 0, 0, 1, 1, 0, 0, PAR_TOGGLE, 1, 0},  // 15
    {PAR_AREA_PARAM, 93, ParamCtl::NUMpwmDelayOn, 0, 255, 60, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 16
    {PAR_AREA_PARAM, 94, ParamCtl::NUMpercHalfSinClip, 0, 100, 15, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 17
    {PAR_AREA_PARAM, 96, ParamCtl::NUMddsHalfSinClip, 0, 600, 0, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 18
    {PAR_AREA_PARAM, 98, ParamCtl::NUMpwmCountNoScale, 0, 255, 0, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 19
    {PAR_AREA_PARAM, 99, ParamCtl::NUMpwmCompCountsAll, 0, 255, 0, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 20
    {PAR_AREA_PARAM, 100, ParamCtl::NUMpwmCountZeroCorr, 0, 255, 0, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 21
    {PAR_AREA_PARAM, 101, ParamCtl::NUMpwmMinValidCounts, 0, 255, 0, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 22
    {PAR_AREA_PARAM, 102, ParamCtl::TABscaleIacBp, 0, 410, 0, 1, 10, 2, 8, 0, PAR_NUMERIC, 1, 0},  // 23
    {PAR_AREA_PARAM, 118, ParamCtl::TABscaleIacVal, 0, 60, 0, 1, 8, 2, 8, 0, PAR_NUMERIC, 1, 0},  // 24
    {PAR_AREA_PARAM, 134, ParamCtl::TABvOutReg, 60, 310, 220, 1, 8, 2, 4, 0, PAR_NUMERIC, 1, 0},  // 25
    {PAR_AREA_PARAM, 142, ParamCtl::NUMpwmDutyMax, 0, 100, 0, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 26
    {PAR_AREA_PARAM, 144, ParamCtl::NUMpwm4erPoints_V50, 0, 255, 0, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 27
    {PAR_AREA_PARAM, 145, ParamCtl::NUMpwm4erPoints_V60, 0, 255, 0, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 28
    {PAR_AREA_PARAM, 146, ParamCtl::NUMpwmPeriod_V50, 0, 512, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 29
    {PAR_AREA_PARAM, 148, ParamCtl::NUMpwmPeriod_V60, 0, 512, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 30
    {PAR_AREA_PARAM, 150, ParamCtl::TABpwmSinTable_V50, 0, 512, 0, 0, 1, 2, 128, 0, PAR_NUMERIC, 1, 0},  // 31
    {PAR_AREA_PARAM, 406, ParamCtl::TABpwmSinTable_V60, 0, 512, 0, 0, 1, 2, 128, 0, PAR_NUMERIC, 1, 0},  // 32
    {PAR_AREA_PARAM, 678, ParamCtl::TABfan_BP, 0, 200, 0, 1, 10, 2, 8, 1, PAR_NUMERIC, 1, 0},  // 33
    {PAR_AREA_PARAM, 662, ParamCtl::TABfan_VAL, 0, 100, 0, 1, 10, 2, 8, 1, PAR_NUMERIC, 1, 0},  // 34
    {PAR_AREA_PARAM, 694, ParamCtl::NUMfanTempHys, 0, 20, 0, 1, 10, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 35
    {PAR_AREA_PARAM, 695, ParamCtl::NUMoverTempDelay, 0, 20, 0, 1, 10, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 36
    {PAR_AREA_PARAM, 696, ParamCtl::NUMoverTemp, 0, 200, 0, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 37
    {PAR_AREA_PARAM, 698, ParamCtl::NUMcoolingTemp, 0, 200, 0, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 38
    {PAR_AREA_PARAM, 700, ParamCtl::NUMderatIclipTemp_1, 0, 200, 0, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 39
    {PAR_AREA_PARAM, 702, ParamCtl::NUMderatIclipTemp_2, 0, 200, 0, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 40
    {PAR_AREA_PARAM, 704, ParamCtl::NUMderatIclipPerc_1, 0, 100, 0, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 41
    {PAR_AREA_PARAM, 706, ParamCtl::NUMderatIclipPerc_2, 0, 100, 0, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 42
    {PAR_AREA_PARAM, 708, ParamCtl::NUMminIclipPerc, 0, 100, 0, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 43
    {PAR_AREA_PARAM, 710, ParamCtl::NUMhiLoadHyst, 0, 5, 0.2, 1, 10, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 44
    {PAR_AREA_PARAM, 711, ParamCtl::NUMhiLoadDelay, 0, 2.55, 0.5, 2, 100, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 45
    {PAR_AREA_PARAM, 712, ParamCtl::NUMvBusReg, 0, 450, 410, 1, 8, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 46
    {PAR_AREA_PARAM, 714, ParamCtl::NUMvBusStartGen, 0, 450, 380, 1, 8, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 47
    {PAR_AREA_PARAM, 716, ParamCtl::NUMvBusOpenAc, 0, 450, 380, 1, 8, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 48
    {PAR_AREA_PARAM, 718, ParamCtl::NUMvBusCloseAc, 0, 450, 300, 1, 8, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 49
    {PAR_AREA_PARAM, 720, ParamCtl::TBlimPeakCurrent, 0, 1, 0, 0, 1, 1, 0, 0, PAR_TOGGLE, 1, 0},  // 50
    {PAR_AREA_PARAM, 721, ParamCtl::RINGvOutLevel, 0, 3, 0, 0, 1, 1, 0, 0, PAR_RING, 1, 0},  // 51
    {PAR_AREA_PARAM, 722, ParamCtl::RINGpOutLevel, 0, 3, 0, 0, 1, 1, 0, 0, PAR_RING, 1, 0},  // 52
    {PAR_AREA_PARAM, 723, ParamCtl::NUMpar_free_02, 0, 255, 0, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 53
    {PAR_AREA_PARAM, 724, ParamCtl::NUMwaitOnCalibra, 0, 25, 0, 1, 10, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 54
    {PAR_AREA_PARAM, 725, ParamCtl::NUMfreqFilterSample, 0, 20, 18, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 55
    {PAR_AREA_PARAM, 726, ParamCtl::NUMnumPolarPair, 0, 60, 9, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 56
    {PAR_AREA_PARAM, 727, ParamCtl::NUMpar_free_03, 0, 255, 0, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 57
    {PAR_AREA_PARAM, 728, ParamCtl::NUMfreqStartGen, 0, 1500, 20, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 58
    {PAR_AREA_PARAM, 730, ParamCtl::NUMfreqOverSpeed, 0, 1500, 0, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 59
    {PAR_AREA_PARAM, 732, ParamCtl::NUMnominalVoltage, 0, 450, 230, 0, 1, 2, 0, 1, PAR_NUMERIC, 1, 0},  // 60
    {PAR_AREA_PARAM, 734, ParamCtl::NUMnominalPower, 0, 120, 6, 1, 10, 2, 0, 1, PAR_NUMERIC, 1, 0},  // 61
    {PAR_AREA_PARAM, 736, ParamCtl::NUMnominalFrequency, 0, 140, 50, 0, 1, 2, 0, 1, PAR_NUMERIC, 1, 0},  // 62
    {PAR_AREA_PARAM, 738, ParamCtl::STRinverter, 0, 255, 0, 0, 1, 1, 16, 0, PAR_STRING, 1, 0},  // 63
    {PAR_AREA_PARAM, 754, ParamCtl::NUMtypeInverter, 0, 200, 0, 0, 1, 2, 0, 1, PAR_NUMERIC, 1, 0},  // 64
    {PAR_AREA_PARAM, 788, ParamCtl::TABlnrTemperature_BP, 0, 4095, 0, 0, 1, 2, 16, 1, PAR_NUMERIC, 1, 0},  // 65
    {PAR_AREA_PARAM, 756, ParamCtl::TABlnrTemperature_VAL, -100, 250, 0, 1, 10, 2, 16, 1, PAR_NUMERIC, 1, 0},  // 66
    {PAR_AREA_PARAM, 820, ParamCtl::NUMminI4CurrBal, 0, 410, 0.5, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 67
    {PAR_AREA_PARAM, 822, ParamCtl::NUMkICurrBal, 0, 7.99, 2, 2, 32, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 68
    {PAR_AREA_PARAM, 823, ParamCtl::NUMkFCurrBal, 0, 3.98, 0.25, 3, 64, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 69
    {PAR_AREA_PARAM, 824, ParamCtl::NUMkPCurrBal, 0, 3.98, 0.5, 3, 64, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 70
    {PAR_AREA_PARAM, 825, ParamCtl::NUMfiltOrderCurrBal, 0, 8, 6, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 71
    {PAR_AREA_PARAM, 826, ParamCtl::NUMmaxDvIntCurrBal, 0, 15.8, 7.5, 1, 8, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 72
    {PAR_AREA_PARAM, 827, ParamCtl::NUMmaxDvCurrBal, 0, 15.8, 15.8, 1, 8, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 73
    {PAR_AREA_PARAM, 828, ParamCtl::NUMmaxDeltaVBus, 0, 128, 40, 1, 8, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 74
    {PAR_AREA_PARAM, 830, ParamCtl::NUMmaxRefDuty, 0, 512, 200, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 75
    {PAR_AREA_PARAM, 832, ParamCtl::NUMminRefDuty, 0, 512, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 76
    {PAR_AREA_PARAM, 834, ParamCtl::NUMintSyncFine, 0, 512, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 77
    {PAR_AREA_PARAM, 836, ParamCtl::NUMintSyncCoarse, -127, 127, 0, 0, 1, 1, 0, 1, PAR_NUMERIC, 1, 0},  // 78
    {PAR_AREA_PARAM, 837, ParamCtl::NUMpwmSyncPoints, 0, 255, 0, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 79
    {PAR_AREA_PARAM, 838, ParamCtl::NUMvAcStop, 0, 260, 80, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 80
    {PAR_AREA_PARAM, 840, ParamCtl::NUMfreqStop, 0, 1500, 20, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 81
    {PAR_AREA_PARAM, 846, ParamCtl::NUMddsDelayAlarm, 0, 25, 3.5, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 82
    {PAR_AREA_PARAM, 842, ParamCtl::NUMmsVacStop, 0, 1000, 50, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 83
    {PAR_AREA_PARAM, 844, ParamCtl::NUMmsFreqStop, 0, 1000, 50, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 84
    {PAR_AREA_PARAM, 848, ParamCtl::TABoutLvlThr, 0, 310, 220, 1, 10, 2, 5, 0, PAR_NUMERIC, 1, 0},  // 85
    {PAR_AREA_PARAM, 858, ParamCtl::TABoutLvlData, 0, 4, 0, 0, 1, 1, 5, 0, PAR_NUMERIC, 1, 0},  // 86
    {PAR_AREA_PARAM, 863, ParamCtl::NUMoutLvlHys, 0, 25, 2, 1, 10, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 87
    {PAR_AREA_PARAM, 864, ParamCtl::TBoutLvlFix, 0, 1, 0, 0, 1, 1, 0, 0, PAR_TOGGLE, 1, 0},  // 88
    {PAR_AREA_PARAM, 865, ParamCtl::NUMpar_free_04, 0, 255, 0, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 89
    {PAR_AREA_PARAM, 866, ParamCtl::NUMprotocolValidCode, 0, 65535, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 90
    {PAR_AREA_PARAM, 868, ParamCtl::TBreversedVoutPol, 0, 1, 0, 0, 1, 1, 0, 0, PAR_TOGGLE, 1, 0},  // 91
    {PAR_AREA_PARAM, 869, ParamCtl::NUMpar_free_05, 0, 255, 0, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 92
    {PAR_AREA_PARAM, 870, ParamCtl::NUMcorMeasureIac, -25, 25, 0, 1, 10, 2, 0, 1, PAR_NUMERIC, 1, 0},  // 93
    {PAR_AREA_PARAM, 872, ParamCtl::NUMcorMeasureVac, -25, 25, 0, 1, 10, 2, 0, 1, PAR_NUMERIC, 1, 0},  // 94
    {PAR_AREA_PARAM, 874, ParamCtl::TABpar_spare, 0, 0, 0, 0, 1, 1, 96, 0, PAR_NUMERIC, 0, 0},  // 95
    {PAR_AREA_PARAM, 970, ParamCtl::NUMparChecksum, 0, 65535, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 0, 0},  // 96
    {PAR_AREA_CALIB, 0, ParamCtl::NUMvAcNull, 0, 4095, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 97
    {PAR_AREA_CALIB, 2, ParamCtl::NUMiAcNull, 0, 4095, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 98
    {PAR_AREA_CALIB, 4, ParamCtl::TBvAcCenterOffset, 0, 1, 0, 0, 1, 1, 0, 0, PAR_TOGGLE, 1, 0},  // 99
    {PAR_AREA_CALIB, 5, ParamCtl::TBiAcCenterOffset, 0, 1, 0, 0, 1, 1, 0, 0, PAR_TOGGLE, 1, 0},  // 100
    {PAR_AREA_CALIB, 6, ParamCtl::NUMlnrIac_AD0, 0, 4095, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 101
    {PAR_AREA_CALIB, 8, ParamCtl::NUMlnrIac_AD1, 0, 4095, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 102
    {PAR_AREA_CALIB, 10, ParamCtl::NUMlnrIac_AD2, 0, 4095, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 103
    {PAR_AREA_CALIB, 12, ParamCtl::NUMlnrIac_val1, 0, 410, 0, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 104
    {PAR_AREA_CALIB, 14, ParamCtl::NUMlnrIac_val2, 0, 410, 0, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 105
    {PAR_AREA_CALIB, 16, ParamCtl::NUMlnrIac_valMax, 0, 410, 0, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 106
    {PAR_AREA_CALIB, 18, ParamCtl::NUMlnrIac_offset2cap1, 0, 4095, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 107
    {PAR_AREA_CALIB, 20, ParamCtl::NUMlnrIac_offset2cap2, 0, 4095, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 108
    {PAR_AREA_CALIB, 22, ParamCtl::NUMvBusRef, 50, 450, 410, 1, 8, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 109
    {PAR_AREA_CALIB, 24, ParamCtl::NUMvBusRegVout, -15, 15, 0, 1, 8, 1, 0, 1, PAR_NUMERIC, 1, 0},  // 110
    {PAR_AREA_CALIB, 25, ParamCtl::NUMvBusRegMeas, -15, 15, 0, 1, 8, 1, 0, 1, PAR_NUMERIC, 1, 0},  // 111
    {PAR_AREA_CALIB, 26, ParamCtl::NUMvAcZeroCnt, 0, 4095, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 112
    {PAR_AREA_CALIB, 28, ParamCtl::NUMvAcNmrMul, 0, 1275, 1, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 113
    {PAR_AREA_CALIB, 30, ParamCtl::NUMvAcDenShift, 0, 32, 8, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 114
    {PAR_AREA_CALIB, 31, ParamCtl::TABcal_spare, 0, 0, 0, 0, 1, 1, 27, 0, PAR_NUMERIC, 0, 0},  // 115
    {PAR_AREA_CALIB, 58, ParamCtl::NUMcalChecksum, 0, 65535, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 0, 0},  // 116
    {PAR_AREA_INFO, 0, ParamCtl::NUMproductCode, 0, 9999, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 0, 0},  // 117
    {PAR_AREA_INFO, 2, ParamCtl::NUMproductVer, 0, 99, 0, 0, 1, 1, 0, 0, PAR_NUMERIC, 0, 0},  // 118
    {PAR_AREA_INFO, 3, ParamCtl::STRproductDevRev, 0, 255, 0, 0, 1, 1, 0, 0, PAR_STRING, 0, 0},  // 119
    {PAR_AREA_INFO, 4, ParamCtl::STRproductNumRev, 0, 255, 0, 0, 1, 1, 0, 0, PAR_STRING, 0, 0},  // 120
    {PAR_AREA_INFO, 5, ParamCtl::NUMproductDay, 1, 31, 1, 0, 1, 1, 0, 0, PAR_NUMERIC, 0, 0},  // 121
    {PAR_AREA_INFO, 6, ParamCtl::NUMproductMonth, 1, 12, 1, 0, 1, 1, 0, 0, PAR_NUMERIC, 0, 0},  // 122
    {PAR_AREA_INFO, 7, ParamCtl::NUMproductYear, 0, 99, 0, 0, 1, 1, 0, 0, PAR_NUMERIC, 0, 0},  // 123
    {PAR_AREA_INFO, 8, ParamCtl::NUMproductSerialExt, 0, 65535, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 0, 0},  // 124
    {PAR_AREA_INFO, 10, ParamCtl::NUMproductSerialNum, 0, 65535, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 0, 0},  // 125
    {PAR_AREA_INFO, 12, ParamCtl::TABinfo_spare, 0, 255, 0, 0, 1, 1, 2, 0, PAR_NUMERIC, 0, 0},  // 126
    {PAR_AREA_INFO, 14, ParamCtl::NUMinfoChecksum, 0, 65535, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 0, 0},  // 127
};
// clang-format on

DisplayClass DisplayClassOf(const ParDescriptor& row) {
  switch (row.kind) {
    case PAR_TOGGLE:
      return DisplayClass::Toggle;
    case PAR_RING:
      return DisplayClass::Ring;
    case PAR_STRING:
      return DisplayClass::String;
    case PAR_NUMERIC:
      break;
  }
  return row.count >= 1 ? DisplayClass::Table : DisplayClass::Numeric;
}

std::uint8_t* RecordOfArea(ParArea area) {
  switch (area) {
    case PAR_AREA_PARAM:
      return ParamRecord;
    case PAR_AREA_CALIB:
      return CalibRecord;
    case PAR_AREA_INFO:
      return InfoRecord;
  }
  return nullptr;
}

std::size_t RecordSizeOfArea(ParArea area) {
  switch (area) {
    case PAR_AREA_PARAM:
      return PARAM_RECORD_SIZE;
    case PAR_AREA_CALIB:
      return CALIB_RECORD_SIZE;
    case PAR_AREA_INFO:
      return INFO_RECORD_SIZE;
  }
  return 0;
}

const char* AreaName(ParArea area) {
  switch (area) {
    case PAR_AREA_PARAM:
      return "PARAM";
    case PAR_AREA_CALIB:
      return "CALIB";
    case PAR_AREA_INFO:
      return "INFO";
  }
  return "?";
}

std::uint8_t* FieldOf(const ParDescriptor& row) {
  return RecordOfArea(row.area) + row.offset;
}

std::size_t FieldBytes(const ParDescriptor& row) {
  return std::size_t{row.size} * std::max<std::size_t>(row.count, 1);
}

std::int32_t StoredElement(const ParDescriptor& row, const std::uint8_t* record, int index) {
  const std::uint8_t* at = record + row.offset + std::size_t{row.size} * index;
  if (row.size == 1) return row.isSigned ? std::int32_t{static_cast<std::int8_t>(*at)} : *at;
  const std::uint16_t word = GetWordLE(at);
  return row.isSigned ? std::int32_t{static_cast<std::int16_t>(word)} : word;
}

int RowOfControl(int control) {
  for (int i = 0; i < PAR_TABLE_ROWS; ++i) {
    if (ParTable[i].control == control) return i;
  }
  return -1;
}

namespace {

std::int32_t ReadElement(const ParDescriptor& row, int index) {
  return StoredElement(row, RecordOfArea(row.area), index);
}

void WriteElement(const ParDescriptor& row, int index, std::int32_t value) {
  std::uint8_t* at = FieldOf(row) + std::size_t{row.size} * index;
  if (row.size == 1) {
    *at = static_cast<std::uint8_t>(value);
  } else {
    SetWordLE(at, static_cast<std::uint16_t>(value));
  }
}

// The element's range, so that a value too large for it is clamped instead of wrapping into an
// unrelated one (a control's maximum may lie beyond what the element can hold).
double ElementMin(const ParDescriptor& row) {
  if (!row.isSigned) return 0;
  return row.size == 1 ? INT8_MIN : INT16_MIN;
}

double ElementMax(const ParDescriptor& row) {
  if (row.isSigned) return row.size == 1 ? INT8_MAX : INT16_MAX;
  return row.size == 1 ? UINT8_MAX : UINT16_MAX;
}

}  // namespace

double StoredToDisplayed(const ParDescriptor& row, int index) {
  const std::int32_t stored = ReadElement(row, index);
  if (row.kind == PAR_TOGGLE) return stored;
  return stored / row.scale;
}

void DisplayedToStored(const ParDescriptor& row, int index, double displayed) {
  if (row.kind == PAR_TOGGLE) {
    // fmax/fmin also turn a NaN into a number before the conversion.
    const double bounded = std::fmin(std::fmax(displayed, INT32_MIN), INT32_MAX);
    WriteElement(row, index, static_cast<std::int32_t>(bounded));  // keeps the low 8 bits
    return;
  }
  const double v = displayed * row.scale;
  const double rounded = (row.isSigned && v <= 0) ? std::trunc(v - 0.5) : std::trunc(v + 0.5);
  const double clamped = std::fmin(std::fmax(rounded, ElementMin(row)), ElementMax(row));
  WriteElement(row, index, static_cast<std::int32_t>(clamped));
}

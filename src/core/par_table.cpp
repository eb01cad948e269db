// The parameter descriptor table and the per-row access to the records.
#include "core/par_table.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/records.h"

// One row per record field, in row order. Rows 11/12, 13/14, 33/34, 65/66 and 82-84 are not in
// offset order: the row number is what the bypass mask indexes, so the order must stay as it is.
// String rows carry scale 1, decimals 0 and the byte range 0..255.
// clang-format off
const ParDescriptor ParTable[PAR_TABLE_ROWS] = {
 // area, offset, field, min, max, default, decimals, scale, size, count, signed, kind, byPass, editable
    {PAR_AREA_PARAM, 0, "modeSelection", 0, 1, 0, 0, 1, 1, 0, 0, PAR_RING, 1, 0},  // 0
    {PAR_AREA_PARAM, 1, "resetByFreq", 0, 1, 0, 0, 1, 1, 0, 0, PAR_TOGGLE, 1, 0},  // 1
    {PAR_AREA_PARAM, 2, "vDriverOn", 0, 20, 14.4, 1, 10, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 2
    {PAR_AREA_PARAM, 3, "vDriverOff", 0, 20, 13.5, 1, 10, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 3
    {PAR_AREA_PARAM, 4, "underVoltDelay", 0, 20, 2.5, 1, 10, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 4
    {PAR_AREA_PARAM, 5, "par_free_01", 0, 255, 0, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 5
    {PAR_AREA_PARAM, 6, "minVac", 0, 250, 0, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 6
    {PAR_AREA_PARAM, 8, "iAcMax", 0, 410, 66, 1, 10, 2, 4, 0, PAR_NUMERIC, 1, 0},  // 7
    {PAR_AREA_PARAM, 16, "iAcBase", 0, 410, 53, 1, 10, 2, 4, 0, PAR_NUMERIC, 1, 0},  // 8
    {PAR_AREA_PARAM, 24, "sumIacMax", 0, 6500, 500, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 9
    {PAR_AREA_PARAM, 26, "ddsLongOverIac", 0, 6000, 900, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 10
    {PAR_AREA_PARAM, 44, "iClipPerc1_BP", 0, 60, 0, 3, 1000, 2, 8, 1, PAR_NUMERIC, 1, 0},  // 11
    {PAR_AREA_PARAM, 28, "iClipPerc1_VAL", 0, 100, 0, 1, 10, 2, 8, 1, PAR_NUMERIC, 1, 0},  // 12
    {PAR_AREA_PARAM, 76, "iClipPerc2_BP", 0, 60, 0, 3, 1000, 2, 8, 1, PAR_NUMERIC, 1, 0},  // 13
    {PAR_AREA_PARAM, 60, "iClipPerc2_VAL", 0, 100, 0, 1, 10, 2, 8, 1, PAR_NUMERIC, 1, 0},  // 14
    {PAR_AREA_PARAM, 92, "pwmDoublePulse", 0, 1, 0, 0, 1, 1, 0, 0, PAR_TOGGLE, 1, 0},  // 15
    {PAR_AREA_PARAM, 93, "pwmDelayOn", 0, 255, 60, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 16
    {PAR_AREA_PARAM, 94, "percHalfSinClip", 0, 100, 15, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 17
    {PAR_AREA_PARAM, 96, "ddsHalfSinClip", 0, 600, 0, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 18
    {PAR_AREA_PARAM, 98, "pwmCountNoScale", 0, 255, 0, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 19
    {PAR_AREA_PARAM, 99, "pwmCompCountsAll", 0, 255, 0, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 20
    {PAR_AREA_PARAM, 100, "pwmCountZeroCorr", 0, 255, 0, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 21
    {PAR_AREA_PARAM, 101, "pwmMinValidCounts", 0, 255, 0, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 22
    {PAR_AREA_PARAM, 102, "scaleIacBp", 0, 410, 0, 1, 10, 2, 8, 0, PAR_NUMERIC, 1, 0},  // 23
    {PAR_AREA_PARAM, 118, "scaleIacVal", 0, 60, 0, 1, 8, 2, 8, 0, PAR_NUMERIC, 1, 0},  // 24
    {PAR_AREA_PARAM, 134, "vOutReg", 60, 310, 220, 1, 8, 2, 4, 0, PAR_NUMERIC, 1, 0},  // 25
    {PAR_AREA_PARAM, 142, "pwmDutyMax", 0, 100, 0, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 26
    {PAR_AREA_PARAM, 144, "pwm4erPoints_V50", 0, 255, 0, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 27
    {PAR_AREA_PARAM, 145, "pwm4erPoints_V60", 0, 255, 0, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 28
    {PAR_AREA_PARAM, 146, "pwmPeriod_V50", 0, 512, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 29
    {PAR_AREA_PARAM, 148, "pwmPeriod_V60", 0, 512, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 30
    {PAR_AREA_PARAM, 150, "pwmSinTable_V50", 0, 512, 0, 0, 1, 2, 128, 0, PAR_NUMERIC, 1, 0},  // 31
    {PAR_AREA_PARAM, 406, "pwmSinTable_V60", 0, 512, 0, 0, 1, 2, 128, 0, PAR_NUMERIC, 1, 0},  // 32
    {PAR_AREA_PARAM, 678, "fan_BP", 0, 200, 0, 1, 10, 2, 8, 1, PAR_NUMERIC, 1, 0},  // 33
    {PAR_AREA_PARAM, 662, "fan_VAL", 0, 100, 0, 1, 10, 2, 8, 1, PAR_NUMERIC, 1, 0},  // 34
    {PAR_AREA_PARAM, 694, "fanTempHys", 0, 20, 0, 1, 10, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 35
    {PAR_AREA_PARAM, 695, "overTempDelay", 0, 20, 0, 1, 10, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 36
    {PAR_AREA_PARAM, 696, "overTemp", 0, 200, 0, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 37
    {PAR_AREA_PARAM, 698, "coolingTemp", 0, 200, 0, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 38
    {PAR_AREA_PARAM, 700, "deratIclipTemp_1", 0, 200, 0, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 39
    {PAR_AREA_PARAM, 702, "deratIclipTemp_2", 0, 200, 0, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 40
    {PAR_AREA_PARAM, 704, "deratIclipPerc_1", 0, 100, 0, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 41
    {PAR_AREA_PARAM, 706, "deratIclipPerc_2", 0, 100, 0, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 42
    {PAR_AREA_PARAM, 708, "minIclipPerc", 0, 100, 0, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 43
    {PAR_AREA_PARAM, 710, "hiLoadHyst", 0, 5, 0.2, 1, 10, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 44
    {PAR_AREA_PARAM, 711, "hiLoadDelay", 0, 2.55, 0.5, 2, 100, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 45
    {PAR_AREA_PARAM, 712, "vBusReg", 0, 450, 410, 1, 8, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 46
    {PAR_AREA_PARAM, 714, "vBusStartGen", 0, 450, 380, 1, 8, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 47
    {PAR_AREA_PARAM, 716, "vBusOpenAc", 0, 450, 380, 1, 8, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 48
    {PAR_AREA_PARAM, 718, "vBusCloseAc", 0, 450, 300, 1, 8, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 49
    {PAR_AREA_PARAM, 720, "limPeakCurrent", 0, 1, 0, 0, 1, 1, 0, 0, PAR_TOGGLE, 1, 0},  // 50
    {PAR_AREA_PARAM, 721, "vOutLevel", 0, 3, 0, 0, 1, 1, 0, 0, PAR_RING, 1, 0},  // 51
    {PAR_AREA_PARAM, 722, "pOutLevel", 0, 3, 0, 0, 1, 1, 0, 0, PAR_RING, 1, 0},  // 52
    {PAR_AREA_PARAM, 723, "par_free_02", 0, 255, 0, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 53
    {PAR_AREA_PARAM, 724, "waitOnCalibra", 0, 25, 0, 1, 10, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 54
    {PAR_AREA_PARAM, 725, "freqFilterSample", 0, 20, 18, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 55
    {PAR_AREA_PARAM, 726, "numPolarPair", 0, 60, 9, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 56
    {PAR_AREA_PARAM, 727, "par_free_03", 0, 255, 0, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 57
    {PAR_AREA_PARAM, 728, "freqStartGen", 0, 1500, 20, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 58
    {PAR_AREA_PARAM, 730, "freqOverSpeed", 0, 1500, 0, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 59
    {PAR_AREA_PARAM, 732, "nominalVoltage", 0, 450, 230, 0, 1, 2, 0, 1, PAR_NUMERIC, 1, 0},  // 60
    {PAR_AREA_PARAM, 734, "nominalPower", 0, 120, 6, 1, 10, 2, 0, 1, PAR_NUMERIC, 1, 0},  // 61
    {PAR_AREA_PARAM, 736, "nominalFrequency", 0, 140, 50, 0, 1, 2, 0, 1, PAR_NUMERIC, 1, 0},  // 62
    {PAR_AREA_PARAM, 738, "inverter", 0, 255, 0, 0, 1, 1, 16, 0, PAR_STRING, 1, 0},  // 63
    {PAR_AREA_PARAM, 754, "typeInverter", 0, 200, 0, 0, 1, 2, 0, 1, PAR_NUMERIC, 1, 0},  // 64
    {PAR_AREA_PARAM, 788, "lnrTemperature_BP", 0, 4095, 0, 0, 1, 2, 16, 1, PAR_NUMERIC, 1, 0},  // 65
    {PAR_AREA_PARAM, 756, "lnrTemperature_VAL", -100, 250, 0, 1, 10, 2, 16, 1, PAR_NUMERIC, 1, 0},  // 66
    {PAR_AREA_PARAM, 820, "minI4CurrBal", 0, 410, 0.5, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 67
    {PAR_AREA_PARAM, 822, "kICurrBal", 0, 7.99, 2, 2, 32, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 68
    {PAR_AREA_PARAM, 823, "kFCurrBal", 0, 3.98, 0.25, 3, 64, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 69
    {PAR_AREA_PARAM, 824, "kPCurrBal", 0, 3.98, 0.5, 3, 64, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 70
    {PAR_AREA_PARAM, 825, "filtOrderCurrBal", 0, 8, 6, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 71
    {PAR_AREA_PARAM, 826, "maxDvIntCurrBal", 0, 15.8, 7.5, 1, 8, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 72
    {PAR_AREA_PARAM, 827, "maxDvCurrBal", 0, 15.8, 15.8, 1, 8, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 73
    {PAR_AREA_PARAM, 828, "maxDeltaVBus", 0, 128, 40, 1, 8, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 74
    {PAR_AREA_PARAM, 830, "maxRefDuty", 0, 512, 200, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 75
    {PAR_AREA_PARAM, 832, "minRefDuty", 0, 512, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 76
    {PAR_AREA_PARAM, 834, "intSyncFine", 0, 512, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 77
    {PAR_AREA_PARAM, 836, "intSyncCoarse", -127, 127, 0, 0, 1, 1, 0, 1, PAR_NUMERIC, 1, 0},  // 78
    {PAR_AREA_PARAM, 837, "pwmSyncPoints", 0, 255, 0, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 79
    {PAR_AREA_PARAM, 838, "vAcStop", 0, 260, 80, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 80
    {PAR_AREA_PARAM, 840, "freqStop", 0, 1500, 20, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 81
    {PAR_AREA_PARAM, 846, "ddsDelayAlarm", 0, 25, 3.5, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 82
    {PAR_AREA_PARAM, 842, "msVacStop", 0, 1000, 50, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 83
    {PAR_AREA_PARAM, 844, "msFreqStop", 0, 1000, 50, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 84
    {PAR_AREA_PARAM, 848, "outLvlThr", 0, 310, 220, 1, 10, 2, 5, 0, PAR_NUMERIC, 1, 0},  // 85
    {PAR_AREA_PARAM, 858, "outLvlData", 0, 4, 0, 0, 1, 1, 5, 0, PAR_NUMERIC, 1, 0},  // 86
    {PAR_AREA_PARAM, 863, "outLvlHys", 0, 25, 2, 1, 10, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 87
    {PAR_AREA_PARAM, 864, "outLvlFix", 0, 1, 0, 0, 1, 1, 0, 0, PAR_TOGGLE, 1, 0},  // 88
    {PAR_AREA_PARAM, 865, "par_free_04", 0, 255, 0, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 89
    {PAR_AREA_PARAM, 866, "protocolValidCode", 0, 65535, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 90
    {PAR_AREA_PARAM, 868, "reversedVoutPol", 0, 1, 0, 0, 1, 1, 0, 0, PAR_TOGGLE, 1, 0},  // 91
    {PAR_AREA_PARAM, 869, "par_free_05", 0, 255, 0, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 92
    {PAR_AREA_PARAM, 870, "corMeasureIac", -25, 25, 0, 1, 10, 2, 0, 1, PAR_NUMERIC, 1, 0},  // 93
    {PAR_AREA_PARAM, 872, "corMeasureVac", -25, 25, 0, 1, 10, 2, 0, 1, PAR_NUMERIC, 1, 0},  // 94
    {PAR_AREA_PARAM, 874, "par_spare", 0, 0, 0, 0, 1, 1, 96, 0, PAR_NUMERIC, 0, 0},  // 95
    {PAR_AREA_PARAM, 970, "parChecksum", 0, 65535, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 0, 0},  // 96
    {PAR_AREA_CALIB, 0, "vAcNull", 0, 4095, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 97
    {PAR_AREA_CALIB, 2, "iAcNull", 0, 4095, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 98
    {PAR_AREA_CALIB, 4, "vAcCenterOffset", 0, 1, 0, 0, 1, 1, 0, 0, PAR_TOGGLE, 1, 0},  // 99
    {PAR_AREA_CALIB, 5, "iAcCenterOffset", 0, 1, 0, 0, 1, 1, 0, 0, PAR_TOGGLE, 1, 0},  // 100
    {PAR_AREA_CALIB, 6, "lnrIac_AD0", 0, 4095, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 101
    {PAR_AREA_CALIB, 8, "lnrIac_AD1", 0, 4095, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 102
    {PAR_AREA_CALIB, 10, "lnrIac_AD2", 0, 4095, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 103
    {PAR_AREA_CALIB, 12, "lnrIac_val1", 0, 410, 0, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 104
    {PAR_AREA_CALIB, 14, "lnrIac_val2", 0, 410, 0, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 105
    {PAR_AREA_CALIB, 16, "lnrIac_valMax", 0, 410, 0, 1, 10, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 106
    {PAR_AREA_CALIB, 18, "lnrIac_offset2cap1", 0, 4095, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 107
    {PAR_AREA_CALIB, 20, "lnrIac_offset2cap2", 0, 4095, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 108
    {PAR_AREA_CALIB, 22, "vBusRef", 50, 450, 410, 1, 8, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 109
    {PAR_AREA_CALIB, 24, "vBusRegVout", -15, 15, 0, 1, 8, 1, 0, 1, PAR_NUMERIC, 1, 0},  // 110
    {PAR_AREA_CALIB, 25, "vBusRegMeas", -15, 15, 0, 1, 8, 1, 0, 1, PAR_NUMERIC, 1, 0},  // 111
    {PAR_AREA_CALIB, 26, "vAcZeroCnt", 0, 4095, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 112
    {PAR_AREA_CALIB, 28, "vAcNmrMul", 0, 1275, 1, 0, 1, 2, 0, 0, PAR_NUMERIC, 1, 0},  // 113
    {PAR_AREA_CALIB, 30, "vAcDenShift", 0, 32, 8, 0, 1, 1, 0, 0, PAR_NUMERIC, 1, 0},  // 114
    {PAR_AREA_CALIB, 31, "cal_spare", 0, 0, 0, 0, 1, 1, 27, 0, PAR_NUMERIC, 0, 0},  // 115
    {PAR_AREA_CALIB, 58, "calChecksum", 0, 65535, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 0, 0},  // 116
    {PAR_AREA_INFO, 0, "productCode", 0, 9999, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 0, 0},  // 117
    {PAR_AREA_INFO, 2, "productVer", 0, 99, 0, 0, 1, 1, 0, 0, PAR_NUMERIC, 0, 0},  // 118
    {PAR_AREA_INFO, 3, "productDevRev", 0, 255, 0, 0, 1, 1, 0, 0, PAR_STRING, 0, 0},  // 119
    {PAR_AREA_INFO, 4, "productNumRev", 0, 255, 0, 0, 1, 1, 0, 0, PAR_STRING, 0, 0},  // 120
    {PAR_AREA_INFO, 5, "productDay", 1, 31, 1, 0, 1, 1, 0, 0, PAR_NUMERIC, 0, 0},  // 121
    {PAR_AREA_INFO, 6, "productMonth", 1, 12, 1, 0, 1, 1, 0, 0, PAR_NUMERIC, 0, 0},  // 122
    {PAR_AREA_INFO, 7, "productYear", 0, 99, 0, 0, 1, 1, 0, 0, PAR_NUMERIC, 0, 0},  // 123
    {PAR_AREA_INFO, 8, "productSerialExt", 0, 65535, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 0, 0},  // 124
    {PAR_AREA_INFO, 10, "productSerialNum", 0, 65535, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 0, 0},  // 125
    {PAR_AREA_INFO, 12, "info_spare", 0, 255, 0, 0, 1, 1, 2, 0, PAR_NUMERIC, 0, 0},  // 126
    {PAR_AREA_INFO, 14, "infoChecksum", 0, 65535, 0, 0, 1, 2, 0, 0, PAR_NUMERIC, 0, 0},  // 127
};
// clang-format on

DisplayClass DisplayClassOf(const ParDescriptor& row) {
  // Toggle, ring and string rows are classed by kind alone, and a string row such as inverter (row
  // 63, count 16) stays String because its kind is tested first. A numeric row is a Table when
  // count >= 1, so iAcMax (row 7, count 4) and even par_spare (row 95, count 96) are tables.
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
  // Only a PAR_NUMERIC row leaves the switch to reach this test.
  return row.count >= 1 ? DisplayClass::Table : DisplayClass::Numeric;
}

// Gives the program-wide record, so FieldOf, ReadElement and WriteElement always work on the
// program's own data. It returns nullptr only for a value outside the three areas, and every
// ParTable row uses one of them.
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

// Returns 0 for a value outside the three areas, in step with RecordOfArea.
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

// Returns "?" only for a value outside the three areas.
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

// Always points into the program-wide record; comparing another record set goes through
// StoredElement with that record instead.
std::uint8_t* FieldOf(const ParDescriptor& row) {
  return RecordOfArea(row.area) + row.offset;
}

// A scalar has count 0 and still takes one element. Example: pwmSinTable_V50 (row 31) is 2 x 128 =
// 256 bytes, offsets 150 to 405, so pwmSinTable_V60 starts at 406; inverter (row 63) is 1 x 16
// bytes, 738 to 753.
std::size_t FieldBytes(const ParDescriptor& row) {
  return std::size_t{row.size} * std::max<std::size_t>(row.count, 1);
}

// The index is not range-checked; element k starts size x k bytes past the field's first byte in
// whichever record is passed.
std::int32_t StoredElement(const ParDescriptor& row, const std::uint8_t* record, int index) {
  const std::uint8_t* at = record + row.offset + std::size_t{row.size} * index;
  // Example: intSyncCoarse (row 78, signed byte) holding FF reads -1, while an unsigned byte
  // holding FF reads 255.
  if (row.size == 1) return row.isSigned ? std::int32_t{static_cast<std::int8_t>(*at)} : *at;
  const std::uint16_t word = GetWordLE(at);
  // Example: lnrTemperature_VAL (row 66, signed word) holding 9C FF reads -100, which shows as
  // -10.0 at scale 10; read unsigned, the same bytes would give 65436.
  return row.isSigned ? std::int32_t{static_cast<std::int16_t>(word)} : word;
}

// A linear scan in row order with an exact, case-sensitive comparison; the first matching row
// wins.
int RowOfField(std::string_view field) {
  for (int i = 0; i < PAR_TABLE_ROWS; ++i) {
    if (field == ParTable[i].field) return i;
  }
  return -1;
}

// Narrowing through the element's own width and sign makes the result equal to what StoredElement
// reads back from an element holding that default, which DiffersFromDefault relies on. Example:
// minI4CurrBal (row 67) gives 0.5 x 10 = 5, and maxDvIntCurrBal (row 72) gives 7.5 x 8 = 60.
std::int32_t DefaultStored(const ParDescriptor& row) {
  // Truncated, not rounded, then cut to the element's width as it is stored.
  const auto stored = static_cast<std::int32_t>(row.def * row.scale);
  // Example of the narrowing: a default scaled to 300 in a one-byte unsigned element would come
  // back as 44, the value that byte would actually hold.
  if (row.size == 1) {
    return row.isSigned ? std::int32_t{static_cast<std::int8_t>(stored)}
                        : std::int32_t{static_cast<std::uint8_t>(stored)};
  }
  return row.isSigned ? std::int32_t{static_cast<std::int16_t>(stored)}
                      : std::int32_t{static_cast<std::uint16_t>(stored)};
}

// Every element is compared with the row's one default. A string row has default 0 at scale 1, so
// it differs as soon as any of its count bytes is nonzero, including bytes after its terminating
// zero. Checksum rows also default to 0 and are compared like the others.
bool DiffersFromDefault(const ParDescriptor& row, const std::uint8_t* record) {
  const int elements = std::max<int>(row.count, 1);
  for (int i = 0; i < elements; ++i) {
    // Both sides use the same width and sign, so an element holding its default never counts as
    // different, whatever its sign.
    if (StoredElement(row, record, i) != DefaultStored(row)) return true;
  }
  return false;
}

// Rows 96, 116 and 127 hold each record's last two bytes: parChecksum at offset 970 of a 972-byte
// PARAM record, calChecksum at 58 of 60, and infoChecksum at 14 of 16. This is the same word
// ChecksumFault finds at size minus 2.
bool IsCheckSumRow(int row) {
  return row == PARAM_LAST_ROW || row == CALIB_LAST_ROW || row == INFO_LAST_ROW;
}

namespace {

// Reads the program-wide record only.
std::int32_t ReadElement(const ParDescriptor& row, int index) {
  return StoredElement(row, RecordOfArea(row.area), index);
}

// The casts keep the value's low 8 or 16 bits; the index is not checked, and the target is always
// the program-wide record.
void WriteElement(const ParDescriptor& row, int index, std::int32_t value) {
  std::uint8_t* at = FieldOf(row) + std::size_t{row.size} * index;
  if (row.size == 1) {
    *at = static_cast<std::uint8_t>(value);
  } else {
    // SetWordLE writes low byte first, the order GetWordLE reads, so a value within the element's
    // range reads back unchanged through StoredElement.
    SetWordLE(at, static_cast<std::uint16_t>(value));
  }
}

// The element's range, so that a value too large for it is clamped instead of wrapping into an
// unrelated one (a control's maximum may lie beyond what the element can hold).
double ElementMin(const ParDescriptor& row) {
  // -128 or -32768 by width for signed elements; unsigned ones start at 0.
  if (!row.isSigned) return 0;
  return row.size == 1 ? INT8_MIN : INT16_MIN;
}

// 127 or 32767 for signed elements, 255 or 65535 for unsigned ones.
double ElementMax(const ParDescriptor& row) {
  if (row.isSigned) return row.size == 1 ? INT8_MAX : INT16_MAX;
  return row.size == 1 ? UINT8_MAX : UINT16_MAX;
}

}  // namespace

// Every ring and string row carries scale 1, so for them the division leaves the stored integer.
// Example: vOutReg (row 25, scale 8) storing 1760 shows 220.0.
double StoredToDisplayed(const ParDescriptor& row, int index) {
  const std::int32_t stored = ReadElement(row, index);
  if (row.kind == PAR_TOGGLE) return stored;
  // The division is done in double, so a stored 126 at scale 8 shows 15.75.
  return stored / row.scale;
}

// A toggle skips scaling and rounding: the value is only bounded to the int32 range so the
// conversion is defined, so 257 stores 1 and 256 stores 0. Every toggle row is one byte wide.
void DisplayedToStored(const ParDescriptor& row, int index, double displayed) {
  if (row.kind == PAR_TOGGLE) {
    // fmax/fmin also turn a NaN into a number before the conversion.
    const double bounded = std::fmin(std::fmax(displayed, INT32_MIN), INT32_MAX);
    WriteElement(row, index, static_cast<std::int32_t>(bounded));  // keeps the low 8 bits
    return;
  }
  const double v = displayed * row.scale;
  // Rounding is done by hand with trunc, so the floating-point rounding mode plays no part.
  // Example: corMeasureIac (row 93, signed, scale 10) at -1.25 gives v = -12.5 and stores -13, and
  // 1.25 stores 13. On an unsigned row, -0.3 gives trunc(-2.5) = -2, which the clamp raises to 0.
  const double rounded = (row.isSigned && v <= 0) ? std::trunc(v - 0.5) : std::trunc(v + 0.5);
  // The clamp is to the element's width only; the row's min and max are not applied here. Example:
  // kICurrBal (row 68, unsigned byte, scale 32) at 7.99 gives 255.68, which rounds to 256 and is
  // clamped to 255 instead of wrapping to 0. A NaN comes out as ElementMin.
  const double clamped = std::fmin(std::fmax(rounded, ElementMin(row)), ElementMax(row));
  WriteElement(row, index, static_cast<std::int32_t>(clamped));
}

// Panels and controls of the panel resource screen.uir.
//
// One list per panel gives every named control with its identifier and kind; the control
// constants, the load-time check of the forms and the tests all derive from these lists, so a
// name or identifier cannot drift between the forms and the code.
#pragma once

// clang-format off
#define ORVANE_MAIN_CONTROLS(X) \
  X(RINGport, 2, Ring) \
  X(CBrescan, 3, Button) \
  X(TBcom, 4, Toggle) \
  X(CBparam, 5, Button) \
  X(CBstore, 6, Button) \
  X(CBload, 7, Button) \
  X(CBlive, 8, Button) \
  X(CBinfo, 9, Button) \
  X(CBexit, 10, Button) \
  X(TIMglobal, 11, Timer) \
  X(NSprogressBar, 12, Slide) \
  X(TMversion, 13, TextMsg) \
  X(PIClogo, 14, Picture) \
  X(TMparName, 15, TextMsg) \
  X(TMdebug1, 16, TextMsg) \
  X(TMdebug2, 17, TextMsg) \
  X(TMdebug3, 18, TextMsg) \
  X(TMdebug4, 19, TextMsg) \
  X(TMdebug5, 20, TextMsg) \
  X(TBautoReconnect, 21, Toggle) \
  X(TMportAccess, 22, TextMsg) \
  X(CBhistory, 23, Button)

// Each entry is X(name, identifier, kind), expanded by whatever macro is passed as X; the
// identifiers here run from 2 upward in list order, up to 140. A name may also appear in another
// panel's list (RINGvOutLevel, TBlimPeakCurrent), since each list expands into its own namespace.
#define ORVANE_PARAM_CONTROLS(X) \
  X(RINGmodeSelection, 2, Ring) \
  X(TBresetByFreq, 3, Toggle) \
  X(NUMvDriverOn, 4, Numeric) \
  X(NUMvDriverOff, 5, Numeric) \
  X(NUMunderVoltDelay, 6, Numeric) \
  X(NUMpar_free_01, 7, Numeric) \
  X(NUMminVac, 8, Numeric) \
  X(TABiAcMax, 9, Table) \
  X(TABiAcBase, 10, Table) \
  X(NUMsumIacMax, 11, Numeric) \
  X(NUMddsLongOverIac, 12, Numeric) \
  X(TABiClipPerc1_BP, 13, Table) \
  X(TABiClipPerc1_VAL, 14, Table) \
  X(TABiClipPerc2_BP, 15, Table) \
  X(TABiClipPerc2_VAL, 16, Table) \
  X(TBpwmDoublePulse, 17, Toggle) \
  X(NUMpwmDelayOn, 18, Numeric) \
  X(NUMpercHalfSinClip, 19, Numeric) \
  X(NUMddsHalfSinClip, 20, Numeric) \
  X(NUMpwmCountNoScale, 21, Numeric) \
  X(NUMpwmCompCountsAll, 22, Numeric) \
  X(NUMpwmCountZeroCorr, 23, Numeric) \
  X(NUMpwmMinValidCounts, 24, Numeric) \
  X(TABscaleIacBp, 25, Table) \
  X(TABscaleIacVal, 26, Table) \
  X(TABvOutReg, 27, Table) \
  X(NUMpwmDutyMax, 28, Numeric) \
  X(NUMpwm4erPoints_V50, 29, Numeric) \
  X(NUMpwm4erPoints_V60, 30, Numeric) \
  X(NUMpwmPeriod_V50, 31, Numeric) \
  X(NUMpwmPeriod_V60, 32, Numeric) \
  X(TABpwmSinTable_V50, 33, Table) \
  X(TABpwmSinTable_V60, 34, Table) \
  X(TABfan_BP, 35, Table) \
  X(TABfan_VAL, 36, Table) \
  X(NUMfanTempHys, 37, Numeric) \
  X(NUMoverTempDelay, 38, Numeric) \
  X(NUMoverTemp, 39, Numeric) \
  X(NUMcoolingTemp, 40, Numeric) \
  X(NUMderatIclipTemp_1, 41, Numeric) \
  X(NUMderatIclipTemp_2, 42, Numeric) \
  X(NUMderatIclipPerc_1, 43, Numeric) \
  X(NUMderatIclipPerc_2, 44, Numeric) \
  X(NUMminIclipPerc, 45, Numeric) \
  X(NUMhiLoadHyst, 46, Numeric) \
  X(NUMhiLoadDelay, 47, Numeric) \
  X(NUMvBusReg, 48, Numeric) \
  X(NUMvBusStartGen, 49, Numeric) \
  X(NUMvBusOpenAc, 50, Numeric) \
  X(NUMvBusCloseAc, 51, Numeric) \
  X(TBlimPeakCurrent, 52, Toggle) \
  X(RINGvOutLevel, 53, Ring) \
  X(RINGpOutLevel, 54, Ring) \
  X(NUMpar_free_02, 55, Numeric) \
  X(NUMwaitOnCalibra, 56, Numeric) \
  X(NUMfreqFilterSample, 57, Numeric) \
  X(NUMnumPolarPair, 58, Numeric) \
  X(NUMpar_free_03, 59, Numeric) \
  X(NUMfreqStartGen, 60, Numeric) \
  X(NUMfreqOverSpeed, 61, Numeric) \
  X(NUMnominalVoltage, 62, Numeric) \
  X(NUMnominalPower, 63, Numeric) \
  X(NUMnominalFrequency, 64, Numeric) \
  X(STRinverter, 65, String) \
  X(NUMtypeInverter, 66, Numeric) \
  X(TABlnrTemperature_BP, 67, Table) \
  X(TABlnrTemperature_VAL, 68, Table) \
  X(NUMminI4CurrBal, 69, Numeric) \
  X(NUMkICurrBal, 70, Numeric) \
  X(NUMkFCurrBal, 71, Numeric) \
  X(NUMkPCurrBal, 72, Numeric) \
  X(NUMfiltOrderCurrBal, 73, Numeric) \
  X(NUMmaxDvIntCurrBal, 74, Numeric) \
  X(NUMmaxDvCurrBal, 75, Numeric) \
  X(NUMmaxDeltaVBus, 76, Numeric) \
  X(NUMmaxRefDuty, 77, Numeric) \
  X(NUMminRefDuty, 78, Numeric) \
  X(NUMintSyncFine, 79, Numeric) \
  X(NUMintSyncCoarse, 80, Numeric) \
  X(NUMpwmSyncPoints, 81, Numeric) \
  X(NUMvAcStop, 82, Numeric) \
  X(NUMfreqStop, 83, Numeric) \
  X(NUMddsDelayAlarm, 84, Numeric) \
  X(NUMmsVacStop, 85, Numeric) \
  X(NUMmsFreqStop, 86, Numeric) \
  X(TABoutLvlThr, 87, Table) \
  X(TABoutLvlData, 88, Table) \
  X(NUMoutLvlHys, 89, Numeric) \
  X(TBoutLvlFix, 90, Toggle) \
  X(NUMpar_free_04, 91, Numeric) \
  X(NUMprotocolValidCode, 92, Numeric) \
  X(TBreversedVoutPol, 93, Toggle) \
  X(NUMpar_free_05, 94, Numeric) \
  X(NUMcorMeasureIac, 95, Numeric) \
  X(NUMcorMeasureVac, 96, Numeric) \
  X(TABpar_spare, 97, Table) \
  X(NUMparChecksum, 98, Numeric) \
  X(NUMvAcNull, 99, Numeric) \
  X(NUMiAcNull, 100, Numeric) \
  X(TBvAcCenterOffset, 101, Toggle) \
  X(TBiAcCenterOffset, 102, Toggle) \
  X(NUMlnrIac_AD0, 103, Numeric) \
  X(NUMlnrIac_AD1, 104, Numeric) \
  X(NUMlnrIac_AD2, 105, Numeric) \
  X(NUMlnrIac_val1, 106, Numeric) \
  X(NUMlnrIac_val2, 107, Numeric) \
  X(NUMlnrIac_valMax, 108, Numeric) \
  X(NUMlnrIac_offset2cap1, 109, Numeric) \
  X(NUMlnrIac_offset2cap2, 110, Numeric) \
  X(NUMvBusRef, 111, Numeric) \
  X(NUMvBusRegVout, 112, Numeric) \
  X(NUMvBusRegMeas, 113, Numeric) \
  X(NUMvAcZeroCnt, 114, Numeric) \
  X(NUMvAcNmrMul, 115, Numeric) \
  X(NUMvAcDenShift, 116, Numeric) \
  X(TABcal_spare, 117, Table) \
  X(NUMcalChecksum, 118, Numeric) \
  X(NUMproductCode, 119, Numeric) \
  X(NUMproductVer, 120, Numeric) \
  X(STRproductDevRev, 121, String) \
  X(STRproductNumRev, 122, String) \
  X(NUMproductDay, 123, Numeric) \
  X(NUMproductMonth, 124, Numeric) \
  X(NUMproductYear, 125, Numeric) \
  X(NUMproductSerialExt, 126, Numeric) \
  X(NUMproductSerialNum, 127, Numeric) \
  X(TABinfo_spare, 128, Table) \
  X(NUMinfoChecksum, 129, Numeric) \
  X(CBsendParam, 130, Button) \
  X(CBreadParam, 131, Button) \
  X(CBsendCalib, 132, Button) \
  X(CBreadCalib, 133, Button) \
  X(CBsendInfo, 134, Button) \
  X(CBreadInfo, 135, Button) \
  X(CBcompare, 136, Button) \
  X(CBcompareFile, 137, Button) \
  X(STRfindField, 138, String) \
  X(TMfindCount, 139, TextMsg) \
  X(RINGshowFields, 140, Ring)

// The kind is the third field, not the name's prefix: NUMproductRev and the TMerrList entries are
// String, so code that branches on kind must read kControls rather than the name. Identifiers run
// from 2 to 114 in list order.
#define ORVANE_LIVE_CONTROLS(X) \
  X(CBrstSystem, 2, Button) \
  X(CBrstAlarm, 3, Button) \
  X(CBrstLife, 4, Button) \
  X(CBrstErrorList, 5, Button) \
  X(CBrstGeneration, 6, Button) \
  X(CBcalAnalog, 7, Button) \
  X(NUMvAc, 8, Numeric) \
  X(NUMiAc, 9, Numeric) \
  X(NUMpAc, 10, Numeric) \
  X(NUMfreq, 11, Numeric) \
  X(NUMrpm, 12, Numeric) \
  X(NUMtemperature_1, 13, Numeric) \
  X(NUMtemperature_2, 14, Numeric) \
  X(NUMvDcBus, 15, Numeric) \
  X(NUMvDcBusFilt, 16, Numeric) \
  X(NUMvDcBusCorrCalc, 17, Numeric) \
  X(NUMpwmScale, 18, Numeric) \
  X(NUMvDcBusRead, 19, Numeric) \
  X(NUMAD_vAc, 20, Numeric) \
  X(NUMAD_iAc, 21, Numeric) \
  X(NUMiAcRx, 22, Numeric) \
  X(NUMiAcRef, 23, Numeric) \
  X(NUMdeltaI, 24, Numeric) \
  X(NUMdeltaIFilt, 25, Numeric) \
  X(NUMvDcBusCorr, 26, Numeric) \
  X(NUMdVCurrentBal, 27, Numeric) \
  X(NUMdVCurrentCorr, 28, Numeric) \
  X(NUMdCBusBusy, 29, Numeric) \
  X(NUMsyncroRxError, 30, Numeric) \
  X(NUMsyncroTxError, 31, Numeric) \
  X(TBactiveGeneration, 32, Toggle) \
  X(TBstopGeneration, 33, Toggle) \
  X(RINGvOutLevel, 34, Ring) \
  X(RINGpOutLevel, 35, Ring) \
  X(TBresetAlarm, 36, Toggle) \
  X(TBactive60HzOut, 37, Toggle) \
  X(TBlimPeakCurrent, 38, Toggle) \
  X(NUMfirmwareCode, 39, Numeric) \
  X(STRfirmwareRev, 40, String) \
  X(STRfirmwareVerIO, 41, String) \
  X(STRfirmwareVerPar, 42, String) \
  X(NUMcodeErrSyncro, 43, Numeric) \
  X(NUMlvlIload, 44, Numeric) \
  X(NUMlvlVout, 45, Numeric) \
  X(NUMpartHours, 46, Numeric) \
  X(NUMpartMinutes, 47, Numeric) \
  X(NUMtotHours, 48, Numeric) \
  X(NUMproductCode, 49, Numeric) \
  X(NUMproductVer, 50, Numeric) \
  X(NUMproductRev, 51, String) \
  X(NUMproductDay, 52, Numeric) \
  X(NUMproductMonth, 53, Numeric) \
  X(NUMproductYear, 54, Numeric) \
  X(NUMproductSerialExt, 55, Numeric) \
  X(NUMproductSerialNum, 56, Numeric) \
  X(TMerrList1, 57, String) \
  X(TMerrList2, 58, String) \
  X(TMerrList3, 59, String) \
  X(TMerrList4, 60, String) \
  X(TMerrList5, 61, String) \
  X(TMerrList6, 62, String) \
  X(TMerrList7, 63, String) \
  X(TMerrList8, 64, String) \
  X(TMerrList9, 65, String) \
  X(TMerrList10, 66, String) \
  X(TMparData, 67, String) \
  X(LEDenableStart, 68, Led) \
  X(LEDgeneration, 69, Led) \
  X(LEDcalibration, 70, Led) \
  X(LEDalternator, 71, Led) \
  X(LEDcooling, 72, Led) \
  X(LEDshortCircuit, 73, Led) \
  X(LEDoverLoad, 74, Led) \
  X(LEDunderVolt, 75, Led) \
  X(LEDoverTemp, 76, Led) \
  X(LEDlostRemote, 77, Led) \
  X(LEDparamError, 78, Led) \
  X(LEDvDriverLow, 79, Led) \
  X(LEDmissingPhase, 80, Led) \
  X(LEDoverSpeed, 81, Led) \
  X(LEDsyncro, 82, Led) \
  X(NUMtotMinutes, 83, Numeric) \
  X(LEDhiCurrent, 84, Led) \
  X(LEDhiFreq, 85, Led) \
  X(LEDlowFreq, 86, Led) \
  X(LEDisExternal, 87, Led) \
  X(LEDisSlave, 88, Led) \
  X(LEDisInit, 89, Led) \
  X(LEDisExtGenOn, 90, Led) \
  X(LEDisReversed, 91, Led) \
  X(LEDisSyncronized, 92, Led) \
  X(LEDisSerialPresent, 93, Led) \
  X(LEDisSyncroPresent, 94, Led) \
  X(TEXTMSG_32, 95, TextMsg) \
  X(TEXTMSG_35, 96, TextMsg) \
  X(TEXTMSG_17, 97, TextMsg) \
  X(TEXTMSG_18, 98, TextMsg) \
  X(TEXTMSG_21, 99, TextMsg) \
  X(TEXTMSG_26, 100, TextMsg) \
  X(TEXTMSG_28, 101, TextMsg) \
  X(TEXTMSG_27, 102, TextMsg) \
  X(TEXTMSG_24, 103, TextMsg) \
  X(TEXTMSG_33, 104, TextMsg) \
  X(TEXTMSG_23, 105, TextMsg) \
  X(NUMsizeofLiveData, 106, Numeric) \
  X(TEXTMSG_31, 107, TextMsg) \
  X(TEXTMSG_29, 108, TextMsg) \
  X(TEXTMSG_30, 109, TextMsg) \
  X(TEXTMSG_34, 110, TextMsg) \
  X(NUMsizeofInfoData, 111, Numeric) \
  X(TBrecord, 112, Toggle) \
  X(CBplot, 113, Button) \
  X(TMnoLiveData, 114, TextMsg)
// clang-format on

namespace screen {

// Panel resource identifiers, as passed to LoadPanel.
enum PanelResource : int { MAIN = 1, PARAM = 2, LIVE = 3 };

// Every list entry's third field must name one of these enumerators, because ORVANE_CONTROL_SPEC
// pastes it after screen::Kind::. A misspelled or new kind therefore fails to compile until it is
// added here.
enum class Kind {
  Numeric,
  Table,
  Toggle,
  Ring,
  String,
  TextMsg,
  Led,
  Slide,
  Picture,
  Timer,
  Button
};

// One row per named control, as ORVANE_CONTROL_SPEC builds it from a list entry; the kControls
// arrays hold these rows in list order.
struct ControlSpec {
  // A string literal made by stringizing the entry's name, so it is spelled exactly like the enum
  // constant and lives for the whole program; nothing owns or frees it.
  const char* name;
  // The same value as the enumerator of the same name in the panel's namespace, since both come
  // from the one entry.
  int id;
  Kind kind;
};

}  // namespace screen

// Turns an entry into an enumerator with an explicit value and drops the kind; X(CBparam, 5,
// Button) becomes "CBparam = (5),". The trailing comma after the last entry is allowed in an enum.
#define ORVANE_CONTROL_ENUM(name, id, kind) name = (id),
// Turns an entry into an aggregate initializer for ControlSpec; X(CBparam, 5, Button) becomes
// {"CBparam", (5), screen::Kind::Button},.
#define ORVANE_CONTROL_SPEC(name, id, kind) {#name, (id), screen::Kind::kind},

namespace MainCtl {
// An unnamed enum with an int base inside a namespace: the constants are written MainCtl::CBparam
// and convert to int implicitly, which is how calls such as SetCtrlAttribute(hMainPanel,
// MainCtl::TIMglobal, ...) take them. The namespaces keep equal names on different panels apart.
enum : int { ORVANE_MAIN_CONTROLS(ORVANE_CONTROL_ENUM) };
// inline constexpr gives one array shared by every translation unit that includes this header,
// usable at compile time. Its length is deduced from the list: 22 rows for identifiers 2 to 23.
inline constexpr screen::ControlSpec kControls[] = {ORVANE_MAIN_CONTROLS(ORVANE_CONTROL_SPEC)};
}  // namespace MainCtl

namespace ParamCtl {
// Same expansion for PARAM; ParamCtl::RINGvOutLevel is 53 while LiveCtl::RINGvOutLevel is 34, so
// the panel's namespace must match the panel handle the constant is used with.
enum : int { ORVANE_PARAM_CONTROLS(ORVANE_CONTROL_ENUM) };
// 139 rows, identifiers 2 to 140, in list order.
inline constexpr screen::ControlSpec kControls[] = {ORVANE_PARAM_CONTROLS(ORVANE_CONTROL_SPEC)};
}  // namespace ParamCtl

namespace LiveCtl {
// Same expansion for LIVE; LiveCtl::NUMproductCode (49) and ParamCtl::NUMproductCode (119) are
// distinct controls on different panels.
enum : int { ORVANE_LIVE_CONTROLS(ORVANE_CONTROL_ENUM) };
// 113 rows, identifiers 2 to 114, in list order.
inline constexpr screen::ControlSpec kControls[] = {ORVANE_LIVE_CONTROLS(ORVANE_CONTROL_SPEC)};
}  // namespace LiveCtl

#undef ORVANE_CONTROL_ENUM
#undef ORVANE_CONTROL_SPEC

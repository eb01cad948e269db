#!/usr/bin/env python3
"""Writes the three panel forms (main.ui, param.ui, live.ui), the logo and screen.qrc.

The forms are plain Qt Designer XML and can be edited in Designer as well; this script keeps
them consistent (every control with its objectName, kind, texts, callback and accessible name)
and is rerun by hand after a change: python3 resources/make_forms.py
"""

import math
import os

from form_builder import (BOLD, HBox, L, VBox, W, button, caption, framed, group, label_for,
                          labelled_grid, lamp, numeric, png, ring, string, table, toggle,
                          write_form)

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------- MAIN

def make_main():
    logo = W("QLabel", "PIClogo")
    logo.set("pixmap", ("pixmap", ":/logo.png"))
    logo.set("alignment", ("set", "Qt::AlignCenter"))
    logo.set("accessibleName", "Orvane")

    link = labelled_grid([
        ("Port", ring("RINGport", "Port", [], callback="SetComPort", expand=True)),
        ("Link", toggle("TBcom", "Link", "Open", "Close", callback="CommOnOff")),
    ], stretch=False)
    link.add(button("CBrescan", "Rescan", callback="Rescan"), 2, 0, 1, 2)

    timer = W("QWidget", "TIMglobal")
    timer.dyn("interval", 0.2)
    timer.dyn("callback", "MainTimer")
    timer.set("visible", False)

    progress = W("QProgressBar", "NSprogressBar", minimum=0, maximum=100, value=0)
    progress.set("accessibleName", "Progress")

    version = W("QLabel", "TMversion", text="Firmware Version")
    version.set("accessibleName", "Firmware Version")
    version.set("wordWrap", True)
    par_name = W("QLabel", "TMparName", text="Parameters Data")
    par_name.set("accessibleName", "Parameters Data")
    par_name.set("wordWrap", True)
    par_name.set("font", BOLD)

    debug = []
    for i in range(1, 6):
        d = W("QLabel", f"TMdebug{i}", text=f"<debug_{i}>")
        d.set("textFormat", ("enum", "Qt::PlainText"))
        d.set("accessibleName", f"<debug_{i}>")
        debug.append(d)

    panels = VBox(button("CBparam", "Parameters", callback="Param"),
                  button("CBlive", "Monitor", callback="Live"),
                  button("CBinfo", "Info", callback="Info"), spacing=4)
    files = VBox(button("CBload", "Load", callback="Load"),
                 button("CBstore", "Save", callback="Store"), spacing=4)

    root = W("QWidget", "MAIN")
    root.set("windowTitle", "Orvane_USER")
    root.dyn("panelCallback", "DlgGenericPanel")
    root.set("minimumSize", ("size", (200, 0)))
    lay = VBox(logo, version, par_name,
               group("Connection", link),
               group("Panels", panels),
               group("Parameter File", files),
               progress, *debug, "stretch",
               button("CBexit", "Exit", callback="Exit"), timer,
               margins=8, spacing=6)
    root.with_layout(lay)
    write_form(os.path.join(HERE, "main.ui"), root, "MAIN")


# ---------------------------------------------------------------- PARAM

PRM = "DoPrmEvent"
LEVELS = [("LEVEL 1", 0), ("LEVEL 2", 1), ("LEVEL 3", 2), ("LEVEL 4", 3)]
MODES = [("NORMAL", 0), ("NO_COMM 50Hz", 1), ("NO_COMM 60Hz", 2)]

# Characters of the string fields of the records, and the width that shows them.
STRING_LENGTHS = {"STRinverter": 16, "STRproductDevRev": 1, "STRproductNumRev": 1}
STRING_WIDTHS = {16: 150, 1: 40}


def field_name(name):
    """The record field a bound control shows: its name without the kind prefix."""
    for prefix in ("RING", "NUM", "TAB", "STR", "TB"):
        if name.startswith(prefix):
            return name[len(prefix):]
    raise ValueError(name)


def prm_control(name, count=0, dec=0):
    # Kinds come from the prefix. Format and range are set by the program from its descriptor
    # table; the form only gives a sensible first look.
    field = field_name(name)
    if name.startswith("NUM"):
        return field, numeric(name, field, dec, 0, 65535, callback=PRM, arrows=False)
    if name.startswith("TAB"):
        return field, table(name, count, field, dec, callback=PRM)
    if name.startswith("TB"):
        return field, toggle(name, field, "OFF", "ON", callback=PRM)
    if name.startswith("STR"):
        return field, string(name, field, callback=PRM, max_length=STRING_LENGTHS[name],
                             width=STRING_WIDTHS[STRING_LENGTHS[name]])
    if name.startswith("RING"):
        items = MODES if name == "RINGmodeSelection" else LEVELS
        return field, ring(name, field, items, callback=PRM)
    raise ValueError(name)


def subgroup(title, scalars, tables=(), columns=2):
    """A captioned group: scalar fields in a grid, tables side by side below them."""
    parts = []
    if scalars:
        pairs = [prm_control(s) for s in scalars]
        parts.append(labelled_grid(pairs, columns))
    if tables:
        row = L("QHBoxLayout", None, 10)
        for name, count, dec in tables:
            field, t = prm_control(name, count, dec)
            col = VBox(label_for(field, name), t, "stretch", spacing=2)
            row.add(col)
        row.stretch(False)
        parts.append(row)
    # Contents start at the top; a group taller than them (its neighbour in the row is taller)
    # keeps the spare room at the bottom.
    lay = VBox(*parts, "stretch", spacing=8)
    return group(title, lay)


def record_group(title, buttons, subgroups, columns):
    """A record's group: its buttons on top, then the sub-groups row by row; a sub-group spans
    `span` columns and starts a new row when it does not fit in the current one."""
    grid = L("QGridLayout", None, 8)
    r = c = 0
    for sg, span in subgroups:
        if c + span > columns:
            r, c = r + 1, 0
        grid.add(sg, r, c, 1, span)
        c += span
    top = HBox(*buttons, "stretch", spacing=6)
    return group(title, VBox(top, grid, spacing=8))


def make_param():
    # (title, scalar fields, tables as (name, rows, decimals), columns spanned, field columns)
    sc = [
        ("Operating Mode", ["RINGmodeSelection", "TBresetByFreq", "NUMvDriverOn", "NUMvDriverOff",
                            "NUMunderVoltDelay", "NUMpar_free_01", "NUMminVac"], [], 1, 1),
        ("Output Current", ["NUMsumIacMax", "NUMddsLongOverIac"],
         [("TABiAcMax", 4, 1), ("TABiAcBase", 4, 1), ("TABiClipPerc1_BP", 8, 3),
          ("TABiClipPerc1_VAL", 8, 1), ("TABiClipPerc2_BP", 8, 3), ("TABiClipPerc2_VAL", 8, 1)],
         2, 2),
        ("PWM", ["TBpwmDoublePulse", "NUMpwmDelayOn", "NUMpercHalfSinClip", "NUMddsHalfSinClip",
                 "NUMpwmCountNoScale", "NUMpwmCompCountsAll", "NUMpwmCountZeroCorr",
                 "NUMpwmMinValidCounts", "NUMpwmDutyMax", "NUMpwm4erPoints_V50",
                 "NUMpwm4erPoints_V60", "NUMpwmPeriod_V50", "NUMpwmPeriod_V60"],
         [("TABscaleIacBp", 8, 1), ("TABscaleIacVal", 8, 1), ("TABvOutReg", 4, 1),
          ("TABpwmSinTable_V50", 128, 0), ("TABpwmSinTable_V60", 128, 0)], 3, 3),
        ("Temperature and Derating", ["NUMfanTempHys", "NUMoverTempDelay", "NUMoverTemp",
                                      "NUMcoolingTemp", "NUMderatIclipTemp_1",
                                      "NUMderatIclipTemp_2", "NUMderatIclipPerc_1",
                                      "NUMderatIclipPerc_2", "NUMminIclipPerc", "NUMhiLoadHyst",
                                      "NUMhiLoadDelay"],
         [("TABfan_BP", 8, 1), ("TABfan_VAL", 8, 1)], 1, 1),
        ("Output Levels and Generator", ["TBlimPeakCurrent", "RINGvOutLevel", "RINGpOutLevel",
                                         "NUMpar_free_02", "NUMwaitOnCalibra",
                                         "NUMfreqFilterSample", "NUMnumPolarPair",
                                         "NUMpar_free_03", "NUMfreqStartGen",
                                         "NUMfreqOverSpeed"], [], 1, 1),
        ("Current Balance", ["NUMminI4CurrBal", "NUMkICurrBal", "NUMkFCurrBal", "NUMkPCurrBal",
                             "NUMfiltOrderCurrBal", "NUMmaxDvIntCurrBal", "NUMmaxDvCurrBal",
                             "NUMmaxDeltaVBus", "NUMmaxRefDuty", "NUMminRefDuty"], [], 1, 1),
        ("DC Bus", ["NUMvBusReg", "NUMvBusStartGen", "NUMvBusOpenAc", "NUMvBusCloseAc"], [], 1,
         1),
        ("Nominal Data", ["NUMnominalVoltage", "NUMnominalPower", "NUMnominalFrequency",
                          "STRinverter", "NUMtypeInverter"],
         [("TABlnrTemperature_BP", 16, 0), ("TABlnrTemperature_VAL", 16, 1)], 1, 1),
        ("Stop and Alarm", ["NUMvAcStop", "NUMfreqStop", "NUMddsDelayAlarm", "NUMmsVacStop",
                            "NUMmsFreqStop"], [], 1, 1),
        ("Synchronisation", ["NUMintSyncFine", "NUMintSyncCoarse", "NUMpwmSyncPoints"], [], 1, 1),
        ("Output Level Thresholds", ["NUMoutLvlHys", "TBoutLvlFix"],
         [("TABoutLvlThr", 5, 1), ("TABoutLvlData", 5, 0)], 1, 1),
        ("Miscellaneous", ["NUMpar_free_04", "NUMprotocolValidCode", "TBreversedVoutPol",
                           "NUMpar_free_05", "NUMcorMeasureIac", "NUMcorMeasureVac",
                           "NUMparChecksum"], [("TABpar_spare", 96, 0)], 1, 1),
    ]
    param_subs = [(subgroup(t, s, tb, columns=cols), span) for t, s, tb, span, cols in sc]
    param = record_group("PARAM Record",
                         [button("CBsendParam", "Send Param", PRM),
                          button("CBreadParam", "Read Param", PRM)], param_subs, 3)

    calib_subs = [
        (subgroup("Zero Offsets", ["NUMvAcNull", "NUMiAcNull", "TBvAcCenterOffset",
                                   "TBiAcCenterOffset"], columns=1), 1),
        (subgroup("Current Linearisation", ["NUMlnrIac_AD0", "NUMlnrIac_AD1", "NUMlnrIac_AD2",
                                            "NUMlnrIac_val1", "NUMlnrIac_val2",
                                            "NUMlnrIac_valMax", "NUMlnrIac_offset2cap1",
                                            "NUMlnrIac_offset2cap2"], columns=1), 1),
        (subgroup("DC Bus and AC Voltage", ["NUMvBusRef", "NUMvBusRegVout", "NUMvBusRegMeas",
                                            "NUMvAcZeroCnt", "NUMvAcNmrMul", "NUMvAcDenShift"],
                  columns=1), 1),
        (subgroup("Spare and Checksum", ["NUMcalChecksum"], [("TABcal_spare", 27, 0)],
                  columns=1), 1),
    ]
    calib = record_group("CALIB Record",
                         [button("CBsendCalib", "Send Calib", PRM),
                          button("CBreadCalib", "Read Calib", PRM)], calib_subs, 4)

    info_subs = [
        (subgroup("Product", ["NUMproductCode", "NUMproductVer", "STRproductDevRev",
                              "STRproductNumRev", "NUMproductDay", "NUMproductMonth",
                              "NUMproductYear"]), 1),
        (subgroup("Serial Number and Checksum", ["NUMproductSerialExt", "NUMproductSerialNum",
                                                 "NUMinfoChecksum"],
                  [("TABinfo_spare", 2, 0)]), 1),
    ]
    info = record_group("INFO Record",
                        [button("CBsendInfo", "Send Info", PRM),
                         button("CBreadInfo", "Read Info", PRM)], info_subs, 2)

    root = W("QWidget", "PARAM")
    root.set("windowTitle", "Parameters")
    root.with_layout(VBox(param, calib, info, "stretch", margins=8, spacing=10))
    write_form(os.path.join(HERE, "param.ui"), root, "PARAM")


# ---------------------------------------------------------------- LIVE

INDICATOR_WIDTH = 84


def ind(name, label, dec=0, unit="", lo=-99999, hi=99999):
    return (label, numeric(name, label, dec, lo, hi, unit, indicator=True, width=INDICATOR_WIDTH))


def make_live():
    measurements = framed(
        caption("Measurements", "TEXTMSG_17", True),
        labelled_grid([
            ind("NUMvAc", "Voltage AC", 1, "V"),
            ind("NUMiAc", "Current AC", 1, "A"),
            ind("NUMpAc", "Power AC", 2, "kW"),
            ind("NUMfreq", "Frequency", 1, "Hz"),
            ind("NUMrpm", "Speed", 0, "rpm"),
            ind("NUMtemperature_1", "Temperature 1", 1, "°C"),
            ind("NUMtemperature_2", "Temperature 2", 1, "°C"),
            ind("NUMvDcBus", "V DC Bus", 1, "V"),
            ind("NUMvDcBusFilt", "V DC Bus Filtered", 1, "V"),
            ("V DC Bus Read", numeric("NUMvDcBusRead", "V DC Bus Read", 1, 0, 1000, "V")),
            ind("NUMvDcBusCorrCalc", "V DC Bus Correction", 1, "V"),
        ]))
    counters = framed(
        caption("Operating Time", "TEXTMSG_21", True),
        labelled_grid([
            ind("NUMpartHours", "Partial Hours", 0, "h"),
            ind("NUMpartMinutes", "Partial Minutes", 0, "min"),
            ind("NUMtotHours", "Total Hours", 0, "h"),
            ind("NUMtotMinutes", "Total Minutes", 0, "min"),
        ]))
    internals = framed(
        caption("Internal Values", "TEXTMSG_18", True),
        labelled_grid([
            ind("NUMpwmScale", "PWM Scale"),
            ind("NUMAD_vAc", "AD V AC"),
            ind("NUMAD_iAc", "AD I AC"),
            ind("NUMiAcRx", "I AC Rx", 1, "A"),
            ind("NUMiAcRef", "I AC Ref", 1, "A"),
            ind("NUMdeltaI", "Delta I", 1, "A"),
            ind("NUMdeltaIFilt", "Delta I Filtered", 1, "A"),
            ind("NUMvDcBusCorr", "V DC Bus Corr.", 2, "V"),
            ind("NUMdVCurrentBal", "dV Current Bal.", 2, "V"),
            ind("NUMdVCurrentCorr", "dV Current Corr.", 2, "V"),
            ind("NUMdCBusBusy", "DC Bus Busy"),
            ind("NUMsyncroRxError", "Syncro Rx Errors"),
            ind("NUMsyncroTxError", "Syncro Tx Errors"),
            ind("NUMcodeErrSyncro", "Syncro Error Code"),
            ind("NUMlvlIload", "Load Current Level"),
            ind("NUMlvlVout", "Output Voltage Level"),
        ]))
    switches = framed(
        caption("Live Switches", "TEXTMSG_23", True),
        labelled_grid([
            ("Generation Start", toggle("TBactiveGeneration", "Generation Start", "FALSE",
                                        "TRUE")),
            ("Generation Stop", toggle("TBstopGeneration", "Generation Stop", "FALSE", "TRUE")),
            ("Reset Alarm", toggle("TBresetAlarm", "Reset Alarm", "FALSE", "TRUE")),
            ("Frequency", toggle("TBactive60HzOut", "Frequency", "50 Hz", "60 Hz")),
            ("No Peak Current", toggle("TBlimPeakCurrent", "No Peak Current", "FALSE", "TRUE")),
        ]),
        caption("Output Levels", "TEXTMSG_24", True),
        labelled_grid([
            ("V AC - Out", ring("RINGvOutLevel", "V AC - Out", LEVELS)),
            ("Power - Out", ring("RINGpOutLevel", "Power - Out", LEVELS)),
        ]))
    forced_grid = L("QGridLayout", None, 4)
    for i, (name, text) in enumerate([
        ("CBrstSystem", "Reset System"), ("CBrstGeneration", "Reset Generation"),
        ("CBrstAlarm", "Reset Alarm"), ("CBrstLife", "Reset Life"),
        ("CBrstErrorList", "Reset Error List"), ("CBcalAnalog", "Analog Calibration"),
    ]):
        forced_grid.add(button(name, text, "SetForcedFunction"), i // 2, i % 2)
    forced = framed(caption("Forced Functions", "TEXTMSG_26", True), forced_grid)

    ident = framed(
        caption("Identification", "TEXTMSG_27", True),
        caption("Firmware", "TEXTMSG_28"),
        labelled_grid([
            ind("NUMfirmwareCode", "Code", 0),
            ("Revision", string("STRfirmwareRev", "Revision", indicator=True, width=60)),
            ("Version I/O", string("STRfirmwareVerIO", "Version I/O", indicator=True, width=60)),
            ("Version Param.", string("STRfirmwareVerPar", "Version Param.", indicator=True,
                                      width=60)),
        ], columns=2),
        caption("Product", "TEXTMSG_34"),
        labelled_grid([
            ind("NUMproductCode", "Code"),
            ind("NUMproductVer", "Version"),
            ("Revision", string("NUMproductRev", "Revision", indicator=True, width=60)),
            ind("NUMproductDay", "Day"),
            ind("NUMproductMonth", "Month"),
            ind("NUMproductYear", "Year"),
            ind("NUMproductSerialExt", "Serial Ext."),
            ind("NUMproductSerialNum", "Serial No."),
        ], columns=2),
        labelled_grid([
            ("Data Set", string("TMparData", "Data Set", indicator=True, width=240)),
        ]),
        caption("Record Sizes", "TEXTMSG_35"),
        labelled_grid([
            ind("NUMsizeofLiveData", "Live Data", 0, "bytes"),
            ind("NUMsizeofInfoData", "Info Data", 0, "bytes"),
        ], columns=2))

    def lamps(cap_name, cap_text, items):
        col = VBox(caption(cap_text, cap_name, True), spacing=2)
        for name, text in items:
            col.add(lamp(name, text))
        return col

    lamp_box = W("QFrame")
    lamp_box.set("frameShape", ("enum", "QFrame::StyledPanel"))
    lamp_box.with_layout(VBox(
        lamps("TEXTMSG_29", "Status", [
            ("LEDenableStart", "Enable Start"), ("LEDgeneration", "Generation"),
            ("LEDcalibration", "Calibration"), ("LEDalternator", "Alternator"),
            ("LEDcooling", "Cooling")]),
        lamps("TEXTMSG_30", "Alarms", [
            ("LEDshortCircuit", "Short Circuit"), ("LEDoverLoad", "Over Load"),
            ("LEDunderVolt", "Under Voltage"), ("LEDoverTemp", "Over Temperature"),
            ("LEDlostRemote", "Lost Remote"), ("LEDparamError", "Param Error"),
            ("LEDvDriverLow", "V. Driver Low"), ("LEDmissingPhase", "Missing Phase"),
            ("LEDoverSpeed", "Over Speed"), ("LEDsyncro", "Syncro Error")]),
        lamps("TEXTMSG_31", "Warnings", [
            ("LEDhiCurrent", "HI Current"), ("LEDhiFreq", "HI Freq."),
            ("LEDlowFreq", "LOW Freq.")]),
        lamps("TEXTMSG_32", "Parallel", [
            ("LEDisExternal", "External"), ("LEDisSlave", "Slave"), ("LEDisInit", "Init"),
            ("LEDisExtGenOn", "External Gen.ON"), ("LEDisReversed", "Reversed"),
            ("LEDisSyncronized", "Syncronized"), ("LEDisSerialPresent", "Serial Present"),
            ("LEDisSyncroPresent", "Syncro Present")]),
        margins=6, spacing=8))

    err_lines = VBox(spacing=2)
    for i in range(1, 11):
        e = string(f"TMerrList{i}", f"Error List {i}", indicator=True, width=250)
        e.set("font", ("font", {"family": "Monospace", "pointsize": "9"}))
        err_lines.add(e)
    errors = framed(caption("Error List", "TEXTMSG_33", True), err_lines)

    col1 = VBox(measurements, errors, "stretch", spacing=8)
    col2 = VBox(internals, forced, "stretch", spacing=8)
    col3 = VBox(switches, ident, counters, "stretch", spacing=8)
    col4 = VBox(lamp_box, "stretch", spacing=8)
    root = W("QWidget", "LIVE")
    root.set("windowTitle", "Monitor")
    root.with_layout(HBox(col1, col2, col3, col4, "stretch", margins=8, spacing=8))
    write_form(os.path.join(HERE, "live.ui"), root, "LIVE")


# ---------------------------------------------------------------- logo and resource list

def make_logo():
    """A sine wave over a ring: the inverter's output, drawn pixel by pixel."""
    w, h = 176, 64
    cx, cy, r_out, r_in = 32, 32, 28, 21

    def pixel(x, y):
        d = math.hypot(x - cx + 0.5, y - cy + 0.5)
        ring = max(0.0, 1.0 - abs(d - (r_out + r_in) / 2) / ((r_out - r_in) / 2))
        wave_y = cy - 14 * math.sin((x - 8) / 48 * 2 * math.pi)
        wave = max(0.0, 1.0 - abs(y + 0.5 - wave_y) / 2.2) if 8 <= x <= 168 else 0.0
        if wave > 0.05:
            return (230, 120, 20, int(255 * min(1.0, wave * 1.4)))
        if ring > 0.05:
            return (20, 70, 140, int(255 * min(1.0, ring * 1.6)))
        bar = 58 <= x <= 170 and 50 <= y <= 53
        return (20, 70, 140, 255) if bar else (0, 0, 0, 0)

    with open(os.path.join(HERE, "logo.png"), "wb") as f:
        f.write(png(w, h, pixel))


def make_qrc():
    with open(os.path.join(HERE, "screen.qrc"), "w") as f:
        f.write('<!DOCTYPE RCC>\n<RCC version="1.0">\n <qresource prefix="/">\n'
                '  <file alias="MAIN.ui">main.ui</file>\n'
                '  <file alias="PARAM.ui">param.ui</file>\n'
                '  <file alias="LIVE.ui">live.ui</file>\n'
                '  <file alias="logo.png">logo.png</file>\n'
                ' </qresource>\n</RCC>\n')


if __name__ == "__main__":
    make_main()
    make_param()
    make_live()
    make_logo()
    make_qrc()

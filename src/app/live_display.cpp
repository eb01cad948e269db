// The live records on the LIVE panel: measurements, error list, lamps, identification and the
// forced-function buttons, in that order.
#include "app/live_display.h"

#include <optional>
#include <string_view>
#include <utility>

#include "app/com_port.h"
#include "app/field_controls.h"
#include "app/panel_handles.h"
#include "core/live_records.h"
#include "platform/ui.h"
#include "screen.h"

// The filtered bus voltage carried from one live record to the next: each BusFilt row passes it
// through FilterBusVoltage, and the BusCorrCalc row subtracts it from the operator's reference.
double vDcBusFilt = 0.0;
bool fLiveRefresh = true;

namespace {

// Indexed in step with the lines CollectErrList fills, first line first.
constexpr int kErrListLines[ERR_LIST_LINES] = {
    LiveCtl::TMerrList1, LiveCtl::TMerrList2, LiveCtl::TMerrList3, LiveCtl::TMerrList4,
    LiveCtl::TMerrList5, LiveCtl::TMerrList6, LiveCtl::TMerrList7, LiveCtl::TMerrList8,
    LiveCtl::TMerrList9, LiveCtl::TMerrList10};

// Only these two resets are offered by this tool; the other four stay dimmed.
constexpr int kOfferedButtons[] = {LiveCtl::CBrstSystem, LiveCtl::CBrstGeneration};
// These stay dimmed whatever the link state, as DimForcedButtons sets them on every scatter.
constexpr int kWithheldButtons[] = {LiveCtl::CBrstLife, LiveCtl::CBrstErrorList,
                                    LiveCtl::CBrstAlarm, LiveCtl::CBcalAnalog};

// busVoltage is the vDcBus value met earlier in the same pass; a BusFilt row placed before vDcBus
// in kLiveMeasures would filter 0.0, and a BusCorrCalc row before BusFilt would use the previous
// record's filtered value.
double MeasureShown(const LiveMeasure& row, double busVoltage) {
  switch (row.kind) {
    case LiveValue::BusFilt:
      vDcBusFilt = FilterBusVoltage(vDcBusFilt, busVoltage);
      return vDcBusFilt;
    case LiveValue::BusCorrCalc: {
      double reference = 0.0;
      platform::GetCtrlVal(hLivePanel, LiveCtl::NUMvDcBusRead, &reference);
      // The reference is read back from the panel, so with 400.0 typed in NUMvDcBusRead and a
      // filtered 398.5 the row shows 1.5.
      return reference - vDcBusFilt;
    }
    default:
      return LiveMeasureValue(row, LiveData);
  }
}

void ShowMeasurements() {
  double busVoltage = 0.0;
  for (const LiveMeasure& row : kLiveMeasures) {
    const double value = MeasureShown(row, busVoltage);
    // The raw bus voltage is kept for the rows that follow it in the table.
    if (std::string_view(row.field) == "vDcBus") busVoltage = value;
    platform::SetCtrlVal(hLivePanel, LiveControlOf(row.field), value);
  }
}

// Every line marked Entry gets the same formatted text, Blank lines get ERR_LIST_BLANK_TEXT, and a
// line of any other kind keeps whatever it showed before; CollectErrList also updates
// errListCount.
void ShowErrList() {
  char entry[ERR_LIST_TEXT_SIZE];
  FormatErrListEntry(LiveData, entry);
  ErrLine lines[ERR_LIST_LINES];
  CollectErrList(LiveData[LiveField::errListPos], &errListCount, lines);
  for (int i = 0; i < ERR_LIST_LINES; ++i) {
    if (lines[i] == ErrLine::Blank)
      platform::SetCtrlVal(hLivePanel, kErrListLines[i], ERR_LIST_BLANK_TEXT);
    if (lines[i] == ErrLine::Entry) platform::SetCtrlVal(hLivePanel, kErrListLines[i], entry);
  }
}

void ShowLamps() {
  for (const LiveLamp& lamp : kLiveLamps)
    platform::SetCtrlVal(hLivePanel, LiveControlOf(lamp.field), LampState(lamp, LiveData));
}

// A one-character string from the record's character as ShownChar maps it.
void ShowChar(int control, char c) {
  const char text[2] = {ShownChar(c), '\0'};
  platform::SetCtrlVal(hLivePanel, control, text);
}

// Four bytes hold FormatCharPair's output and its terminator.
void ShowCharPair(int control, char first, char second) {
  char text[4];
  FormatCharPair(first, second, text);
  platform::SetCtrlVal(hLivePanel, control, text);
}

void ShowIdentification() {
  const InfoDataRecord& info = InfoData;
  platform::SetCtrlVal(hLivePanel, LiveCtl::NUMfirmwareCode,
                       static_cast<double>(info.firmwareCode()));
  ShowCharPair(LiveCtl::STRfirmwareRev, info.firmwareRev(0), info.firmwareRev(1));
  ShowChar(LiveCtl::STRfirmwareVerIO, info.firmwareVerIO());
  ShowChar(LiveCtl::STRfirmwareVerPar, info.firmwareVerPar());
  platform::SetCtrlVal(hLivePanel, LiveCtl::NUMproductCode,
                       static_cast<double>(info.productCode()));
  platform::SetCtrlVal(hLivePanel, LiveCtl::NUMproductVer, static_cast<double>(info.productVer()));
  ShowCharPair(LiveCtl::NUMproductRev, info.productDevRev(), info.productNumRev());
  platform::SetCtrlVal(hLivePanel, LiveCtl::NUMproductDay, static_cast<double>(info.productDay()));
  platform::SetCtrlVal(hLivePanel, LiveCtl::NUMproductMonth,
                       static_cast<double>(info.productMonth()));
  platform::SetCtrlVal(hLivePanel, LiveCtl::NUMproductYear,
                       static_cast<double>(info.productYear()));
  platform::SetCtrlVal(hLivePanel, LiveCtl::NUMproductSerialExt,
                       static_cast<double>(info.productSerialExt()));
  platform::SetCtrlVal(hLivePanel, LiveCtl::NUMproductSerialNum,
                       static_cast<double>(info.productSerialNum()));
}

// The same controls ShowIdentification writes, dimmed together by ShowLiveDataState.
constexpr int kIdentification[] = {
    LiveCtl::NUMfirmwareCode,   LiveCtl::STRfirmwareRev,      LiveCtl::STRfirmwareVerIO,
    LiveCtl::STRfirmwareVerPar, LiveCtl::NUMproductCode,      LiveCtl::NUMproductVer,
    LiveCtl::NUMproductRev,     LiveCtl::NUMproductDay,       LiveCtl::NUMproductMonth,
    LiveCtl::NUMproductYear,    LiveCtl::NUMproductSerialExt, LiveCtl::NUMproductSerialNum};

// The offered resets are usable only while the link is open; the withheld ones are dimmed on every
// call.
void DimForcedButtons() {
  for (int control : kOfferedButtons)
    platform::SetCtrlAttribute(hLivePanel, control, platform::ATTR_DIMMED, fCommOpen ? 0 : 1);
  for (int control : kWithheldButtons)
    platform::SetCtrlAttribute(hLivePanel, control, platform::ATTR_DIMMED, 1);
}

}  // namespace

// Only writes values from LiveData and InfoData and the reset buttons' dimming; the data controls'
// dimming is left to ShowLiveDataState.
void ScatterLivPanel() {
  ShowMeasurements();
  ShowErrList();
  ShowLamps();
  ShowIdentification();
  DimForcedButtons();
}

void ShowLiveDataState(LiveDataState state) {
  // Set again only on a change: a dimmed control tells screen readers each time it is set.
  static std::optional<std::pair<int, LiveDataState>> shown;
  if (shown == std::pair{hLivePanel, state}) return;
  shown = std::pair{hLivePanel, state};
  // Only Heard undims; LinkClosed and NotAnswering both dim the data controls, and TMnoLiveData is
  // visible exactly when they are dimmed.
  const int dimmed = state == LiveDataState::Heard ? 0 : 1;
  for (const LiveMeasure& row : kLiveMeasures)
    platform::SetCtrlAttribute(hLivePanel, LiveControlOf(row.field), platform::ATTR_DIMMED, dimmed);
  for (int control : kErrListLines)
    platform::SetCtrlAttribute(hLivePanel, control, platform::ATTR_DIMMED, dimmed);
  for (const LiveLamp& lamp : kLiveLamps)
    platform::SetCtrlAttribute(hLivePanel, LiveControlOf(lamp.field), platform::ATTR_DIMMED,
                               dimmed);
  for (int control : kIdentification)
    platform::SetCtrlAttribute(hLivePanel, control, platform::ATTR_DIMMED, dimmed);
  platform::SetCtrlVal(hLivePanel, LiveCtl::TMnoLiveData,
                       state == LiveDataState::NotAnswering
                           ? "No live data - controller not answering"
                           : "No live data - link closed");
  platform::SetCtrlAttribute(hLivePanel, LiveCtl::TMnoLiveData, platform::ATTR_VISIBLE, dimmed);
}

// One polling step of the live monitor: a refresh of the identification, or alternately a ping
// and a live data request.
#include "app/live_poll.h"

#include <cstring>

#include "app/com_port.h"
#include "app/link_check.h"
#include "app/live_display.h"
#include "app/live_taps.h"
#include "app/panel_handles.h"
#include "core/frame.h"
#include "core/identity.h"
#include "core/live_records.h"
#include "device/controller_checks.h"
#include "platform/ui.h"
#include "screen.h"

// Alternates the non-refresh steps: LiveStep sets it, and the next step pings and clears it.
std::uint8_t pingTurn = 0;
std::uint8_t liveErrCount = 0;

namespace {

constexpr const char* kPanelFile = "screen.uir";
// The data-set name shown on the panel: 31 characters and the terminator.
constexpr std::size_t kDataNameSize = 32;

constexpr int kRings[] = {LiveCtl::RINGvOutLevel, LiveCtl::RINGpOutLevel};
struct Switch {
  int control;
  std::uint8_t LiveCommandRecord::*field;
};
// Each toggle with its byte in LiveCommand, used both ways by ShowLiveCommand and GatherLivPanel.
constexpr Switch kSwitches[] = {
    {LiveCtl::TBactiveGeneration, &LiveCommandRecord::activeGeneration},
    {LiveCtl::TBstopGeneration, &LiveCommandRecord::stopGeneration},
    {LiveCtl::TBresetAlarm, &LiveCommandRecord::resetAlarm},
    {LiveCtl::TBactive60HzOut, &LiveCommandRecord::active60HzOut},
    {LiveCtl::TBlimPeakCurrent, &LiveCommandRecord::limPeakCurrent},
};

void ShowLiveCommand() {
  platform::SetCtrlVal(hLivePanel, LiveCtl::RINGvOutLevel,
                       static_cast<double>(LiveCommand.vOutLevel));
  platform::SetCtrlVal(hLivePanel, LiveCtl::RINGpOutLevel,
                       static_cast<double>(LiveCommand.pOutLevel));
  for (const Switch& s : kSwitches)
    platform::SetCtrlVal(hLivePanel, s.control, int{LiveCommand.*s.field});
}

// A ring value truncated toward zero to 16 bits, its low byte kept.
std::int8_t LevelOf(int control) {
  double value = 0.0;
  platform::GetCtrlVal(hLivePanel, control, &value);
  // For example 300.0 becomes 300, whose low byte 0x2C gives 44, and -1.7 becomes -1, whose low
  // byte 0xFF gives -1.
  const auto level = static_cast<std::int16_t>(value);
  return static_cast<std::int8_t>(static_cast<std::uint8_t>(level & 0xFF));
}

void GatherLivPanel() {
  LiveCommand.vOutLevel = LevelOf(LiveCtl::RINGvOutLevel);
  LiveCommand.pOutLevel = LevelOf(LiveCtl::RINGpOutLevel);
  for (const Switch& s : kSwitches) {
    int value = 0;
    platform::GetCtrlVal(hLivePanel, s.control, &value);
    LiveCommand.*s.field = static_cast<std::uint8_t>(value & 0xFF);
  }
  // While the link is closed the operator's settings are replaced by the defaults and those are
  // shown back, so the panel never shows anything else then.
  if (!fCommOpen) {
    SetLiveCommandDefaults();
    ShowLiveCommand();
  }
  const int dimmed = fCommOpen ? 0 : 1;
  for (int control : kRings)
    platform::SetCtrlAttribute(hLivePanel, control, platform::ATTR_DIMMED, dimmed);
  for (const Switch& s : kSwitches)
    platform::SetCtrlAttribute(hLivePanel, s.control, platform::ATTR_DIMMED, dimmed);
}

bool ShowDataName() {
  if (!fCommOpen) {
    platform::SetCtrlVal(hLivePanel, LiveCtl::TMparData, "");
    return false;
  }
  char name[kDataNameSize];
  // When the name cannot be read the previous one stays on the panel.
  if (!GetDataName(name, sizeof name, 0)) return false;
  platform::SetCtrlVal(hLivePanel, LiveCtl::TMparData, name);
  return true;
}

// Zeroes the live and identification records and their counters so that the panel shows zeros, not
// the last values heard.
void ClearLiveData() {
  std::memset(LiveData, 0, sizeof LiveData);
  std::memset(InfoData.bytes, 0, sizeof InfoData.bytes);
  errListCount = 0;
  liveShortForm = 0;
}

// The cleared records are shown as the zeros they hold, marked as not measured.
void ShowNoLiveData() {
  ClearLiveData();
  ScatterLivPanel();
  ShowLiveDataState(fCommOpen ? LiveDataState::NotAnswering : LiveDataState::LinkClosed);
}

bool LiveStep() {
  // Set before the request, so the next step pings whether this read succeeds or fails.
  pingTurn = 1;
  if (device::RequestLiveData()) {
    ScatterLivPanel();
    ShowLiveDataState(LiveDataState::Heard);
    TapLiveRecord();
    liveErrCount = 0;
    return true;
  }
  // Failures up to kLiveErrTolerance in a row keep the last values shown; with a tolerance of 3
  // the fourth clears the panel, and since the counter then stays at the tolerance, each further
  // failure clears it again until a read succeeds.
  if (liveErrCount < kLiveErrTolerance) {
    ++liveErrCount;
    return true;
  }
  ShowNoLiveData();
  return false;
}

}  // namespace

bool InitLivPanel(int parent) {
  // A negative handle means the panel could not be loaded, and hLivePanel keeps its previous
  // value.
  const int panel = platform::LoadPanel(parent, kPanelFile, screen::LIVE);
  if (panel < 0) return false;
  hLivePanel = panel;
  platform::SetCtrlVal(hLivePanel, LiveCtl::NUMsizeofLiveData, static_cast<double>(LIVE_DATA_SIZE));
  platform::SetCtrlVal(hLivePanel, LiveCtl::NUMsizeofInfoData, static_cast<double>(INFO_DATA_SIZE));
  SetLiveCommandDefaults();
  ShowLiveCommand();
  ShowLiveDataState(LiveDataState::LinkClosed);
  return true;
}

bool LivTimer(bool refresh) {
  GatherLivPanel();
  if (refresh) {
    // Both reads run even when the first fails, and a failure of either clears the panel.
    bool ok = ShowDataName();
    if (!ReadInfoData()) ok = false;
    if (!ok) ShowNoLiveData();
    return ok;
  }
  if (!fCommOpen) {
    ShowNoLiveData();
    // Resetting the counter gives a reopened link the full tolerance again.
    liveErrCount = 0;
    return false;
  }
  if (pingTurn) {
    pingTurn = 0;
    return Ping();
  }
  return LiveStep();
}

// On success every record is shown again, not only the identification.
bool ReadInfoData() {
  if (!device::ReadIdentification()) return false;
  ScatterLivPanel();
  return true;
}

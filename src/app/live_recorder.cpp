#include "app/live_recorder.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>

#include "app/com_port.h"
#include "app/event_pump.h"
#include "app/panel_handles.h"
#include "core/live_csv.h"
#include "device/line_file.h"
#include "platform/ui.h"
#include "screen.h"

namespace {

constexpr const char* kTitle = "Record";
constexpr const char* kCreateFailedText = "The file could not be created.";
constexpr std::size_t kPathSize = 1024;
constexpr std::size_t kTextSize = 64;

device::LineFile recordFile;

// What the toggle shows now, so that a tick changes the panel only when something changed.
struct ToggleState {
  bool on = false;
  bool dimmed = false;
  std::size_t lines = 0;
  bool operator==(const ToggleState&) const = default;
};
ToggleState shownState;
bool toggleShownOnce = false;

// The records written so far: the first line of the file is the header.
std::size_t RecordsWritten() {
  const std::size_t lines = recordFile.linesWritten();
  return lines > 0 ? lines - 1 : 0;
}

std::string DefaultFileName() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char name[kTextSize];
  std::strftime(name, sizeof name, "live_%Y-%m-%d_%H-%M-%S.csv", &local);
  return name;
}

// While recording only the count changes, a line every other tick: the toggle's state and
// dimming are set again only when they changed, as each costs a new look and a note to the
// screen reader.
void ShowRecordState() {
  const ToggleState state{recordFile.isOpen(), !fCommOpen && !recordFile.isOpen(),
                          RecordsWritten()};
  const bool all = !toggleShownOnce;
  if (!all && state == shownState) return;
  toggleShownOnce = true;
  const ToggleState shown = std::exchange(shownState, state);
  if (all || state.lines != shown.lines) {
    char onText[kTextSize];
    std::snprintf(onText, sizeof onText, "Stop (%zu lines)", state.lines);
    platform::SetCtrlAttribute(hLivePanel, LiveCtl::TBrecord, platform::ATTR_ON_TEXT, onText);
  }
  if (all || state.on != shown.on)
    platform::SetCtrlVal(hLivePanel, LiveCtl::TBrecord, state.on ? 1 : 0);
  if (all || state.dimmed != shown.dimmed)
    platform::SetCtrlAttribute(hLivePanel, LiveCtl::TBrecord, platform::ATTR_DIMMED,
                               state.dimmed ? 1 : 0);
}

// The operator chooses the file; it starts with the header line.
void StartRecording() {
  platform::FileSelectRequest request;
  request.fileSpec = DefaultFileName();
  request.title = kTitle;
  request.button = platform::VAL_SAVE_BUTTON;
  request.allowMakeDirectory = true;
  char path[kPathSize];
  if (platform::FileSelectPopup(request, path, sizeof path) <= 0) return;
  if (!recordFile.open(path)) {
    const std::string cause = device::WriteFailureText(errno);
    platform::MessagePopup(kTitle, kCreateFailedText, std::string("File: ") + path + "\n" + cause);
    return;
  }
  recordFile.append(LiveCsvHeader());
}

}  // namespace

int Record(int panel, int control, int event, void*, int, int) {
  if (CheckfBusy() || event != platform::EVENT_COMMIT) return 0;
  int on = 0;
  platform::GetCtrlVal(panel, control, &on);
  if (on && !recordFile.isOpen() && fCommOpen) StartRecording();
  if (!on) StopRecording();
  toggleShownOnce = false;  // the click changed the toggle: show the state again
  ShowRecordState();
  return 0;
}

bool IsRecording() {
  return recordFile.isOpen();
}

void RecordLiveShown(const LiveShown& shown, std::chrono::system_clock::time_point when) {
  recordFile.append(LiveCsvLine(FormatLocalTimestamp(when), shown));
}

void SuperviseRecording() {
  const device::LineFileError error =
      recordFile.isOpen() ? recordFile.error() : device::LineFileError::None;
  if (error != device::LineFileError::None || !fCommOpen) StopRecording();
  ShowRecordState();
  // Last, once the recording is over: the popup lets ticks through while it is open.
  if (error != device::LineFileError::None)
    platform::MessagePopup(kTitle, device::LineFileErrorText(error));
}

void StopRecording() {
  recordFile.close();
}

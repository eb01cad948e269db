/*
 * After every live record is shown, one snapshot of it is built and handed to the recorder, the
 * plot, or both; when neither is active, nothing is read at all. The snapshot combines the live
 * data with the bus reading taken back from the panel's control. Only the recorder also gets the
 * error list lines as the panel shows them.
 */
#include "app/live_taps.h"

#include <chrono>

#include "app/live_display.h"
#include "app/live_plot.h"
#include "app/live_recorder.h"
#include "app/panel_handles.h"
#include "core/live_csv.h"
#include "platform/ui.h"
#include "screen.h"

namespace {

constexpr int kErrListLines[ERR_LIST_LINES] = {
    LiveCtl::TMerrList1, LiveCtl::TMerrList2, LiveCtl::TMerrList3, LiveCtl::TMerrList4,
    LiveCtl::TMerrList5, LiveCtl::TMerrList6, LiveCtl::TMerrList7, LiveCtl::TMerrList8,
    LiveCtl::TMerrList9, LiveCtl::TMerrList10};

// The error list as the panel shows it: the lines that hold entries.
std::vector<std::string> ShownErrLines() {
  std::vector<std::string> lines;
  // Only the lines that hold entries are read, capped at the panel's line count; a zero or
  // negative errListCount gives an empty list.
  const int count = errListCount < ERR_LIST_LINES ? errListCount : ERR_LIST_LINES;
  for (int i = 0; i < count; ++i) {
    char text[ERR_LIST_TEXT_SIZE] = "";
    platform::GetCtrlVal(hLivePanel, kErrListLines[i], text, sizeof text);
    lines.emplace_back(text);
  }
  return lines;
}

}  // namespace

void TapLiveRecord() {
  const bool recording = IsRecording();
  const bool plotting = IsPlotting();
  if (!recording && !plotting) return;
  // One time point serves both consumers, so the file line and the plot point carry the same
  // instant.
  const auto now = std::chrono::system_clock::now();
  double busRead = 0.0;
  platform::GetCtrlVal(hLivePanel, LiveCtl::NUMvDcBusRead, &busRead);
  LiveShown shown = LiveShownFromRecord(LiveData, vDcBusFilt, busRead, LiveCommand);
  if (recording) {
    shown.errLines = ShownErrLines();
    RecordLiveShown(shown, now);
  }
  if (plotting) PlotLiveShown(shown, now);
}

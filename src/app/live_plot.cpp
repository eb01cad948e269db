/*
 * Opens a plot window of the live measurements on CBplot, one curve per kLiveMeasures row, and
 * feeds it samples stamped in milliseconds since the epoch. hLivePlot is the shared state:
 * positive while the window exists, any other value meaning nothing is plotted. PlotLiveShown does
 * not check it, so callers go through IsPlotting first. The window's "Save data..." writes
 * CurvesCsv, in the same header and line format a recording uses.
 */
#include "app/live_plot.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "app/event_pump.h"
#include "core/form_fields.h"
#include "core/live_csv.h"
#include "platform/plot.h"
#include "platform/ui.h"

int hLivePlot = 0;

namespace {

constexpr const char* kTitle = "Live Curves";
constexpr const char* kNotShownText =
    "The curves cannot be shown: their window could not be loaded.";
// Voltage and current are what a technician watches first.
constexpr std::string_view kFirstShown[] = {"vAc", "iAc"};

// Exact match of the measure's field name against kFirstShown.
bool ShownAtFirst(std::string_view field) {
  for (std::string_view shown : kFirstShown)
    if (shown == field) return true;
  return false;
}

std::vector<platform::PlotCurve> MeasurementCurves() {
  std::vector<platform::PlotCurve> curves;
  curves.reserve(LIVE_MEASURES);
  for (int i = 0; i < LIVE_MEASURES; ++i) {
    // A measure with no Live form field gets an empty unit.
    const FormField* field = FindFormField(FormId::Live, kLiveMeasures[i].field);
    curves.push_back({LiveColumnTitle(i), ShownAtFirst(kLiveMeasures[i].field),
                      field != nullptr ? field->unit : "", LiveColumnDecimals(i)});
  }
  return curves;
}

// "Save data...": the curves shown over the time in view, as a recording writes them.
std::string CurvesCsv(const platform::PlotSpan& span) {
  std::string text = LiveMeasuresCsvHeader(span.curves);
  for (std::size_t i = 0; i < span.timesMs.size(); ++i) {
    // Each sample's milliseconds are turned back into a time point for the local timestamp, and
    // values[i] is that sample's row.
    const std::chrono::system_clock::time_point when{std::chrono::milliseconds(span.timesMs[i])};
    text += LiveMeasuresCsvLine(FormatLocalTimestamp(when), span.curves, span.values[i]);
  }
  return text;
}

}  // namespace

int Plot(int, int, int event, void*, int, int) {
  if (CheckfBusy() || event != platform::EVENT_COMMIT) return 0;
  // The window is created once and then only redisplayed; a failed creation is retried on the next
  // press.
  if (hLivePlot <= 0) {
    std::string why;
    hLivePlot = platform::NewPlot(kTitle, MeasurementCurves(), CurvesCsv, &why);
    if (hLivePlot <= 0) platform::MessagePopup(kTitle, kNotShownText, why);
  }
  if (hLivePlot > 0) platform::DisplayPlot(hLivePlot);
  return 0;
}

bool IsPlotting() {
  return hLivePlot > 0;
}

void PlotLiveShown(const LiveShown& shown, std::chrono::system_clock::time_point when) {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
  platform::PlotSample(hLivePlot, ms, shown.measures, LIVE_MEASURES);
}

void DiscardLivePlot() {
  if (hLivePlot > 0) platform::DiscardPlot(hLivePlot);
  // Reset even when nothing was open, so the next press builds a new window.
  hLivePlot = 0;
}

// A window of curves against time: the operator ticks which curves are drawn, chooses how many
// minutes the time axis spans, zooms the time axis, and pauses the view while samples keep
// arriving. Samples are kept for the longest span the window offers, so a curve ticked later or a
// wider span shows its past at once.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

struct PlotCurve {
  std::string name;  // shown in the list and the legend, e.g. "Voltage AC [V]"
  bool shown = false;
  std::string unit;  // the curves of one unit share a value axis; "" for plain numbers
  int decimals = 2;  // as the cursor reads the curve's values
};

// The samples in view of the curves shown, for "Save data...".
struct PlotSpan {
  std::vector<int> curves;  // the curves shown, in the order they were created
  std::vector<long long> timesMs;
  std::vector<std::vector<double>> values;  // for each time, one value per curve of `curves`
};
// Makes the text of the file "Save data..." writes.
using PlotDataFormat = std::string (*)(const PlotSpan& span);

inline constexpr int kPlotDefaultMinutes = 10;
inline constexpr int kPlotMaxMinutes = 60;

// Creates the window (hidden) with one curve per entry; a handle > 0, negative on failure (the
// window's module cannot be loaded: why in `error`). Without a data format the window offers no
// "Save data...".
int NewPlot(const char* title, const std::vector<PlotCurve>& curves,
            PlotDataFormat format = nullptr, std::string* error = nullptr);
int DisplayPlot(int plot);  // shows it and brings it to the front
bool IsPlotVisible(int plot);
// One sample of every curve at `whenMs` (milliseconds since 1970, UTC); `values` holds one
// value per curve, in the order they were created. Samples must come in time order.
int PlotSample(int plot, long long whenMs, const double* values, std::size_t count);
// The operator's choices, also settable by the program.
int SetPlotCurveShown(int plot, int curve, bool shown);
int SetPlotPaused(int plot, bool paused);
int SetPlotMinutes(int plot, int minutes);
// Narrows (factor < 1) or widens (factor > 1) the time axis around the middle of the view.
int ZoomPlot(int plot, double factor);
// The time axis in milliseconds since 1970, as it is drawn now.
int GetPlotTimeRange(int plot, long long* fromMs, long long* toMs);
// How many samples of `curve` are drawn now.
int GetPlotPointCount(int plot, int curve, int* count);
int DiscardPlot(int plot);

}  // namespace platform

/*
 * Keeps the plot windows made by the curves module in a map by handle and forwards each call to
 * the view of its handle. The module's maker function is resolved once and then reused. NewPlot
 * hands out handles counting up from 1. Every other call first looks the handle up and answers
 * kErrNoPanel for an unknown handle or for one whose window Qt has already deleted. DiscardPlot
 * deletes the window itself and forgets the handle.
 */
#include "platform/plot.h"

#include <QPointer>
#include <QWidget>
#include <map>

#include "platform/loaded_panels.h"
#include "platform/plot_files.h"
#include "platform/plot_module.h"
#include "platform/ui.h"

namespace platform {

namespace {

using detail::PlotView;

// The window is a widget that Qt may delete with its parent; the view is that same window.
struct MadePlot {
  QPointer<QWidget> window;
  PlotView* view;
};

std::map<int, MadePlot>& Plots() {
  static std::map<int, MadePlot> plots;
  return plots;
}

PlotView* FindPlot(int plot) {
  const auto found = Plots().find(plot);
  // The QPointer turns null when Qt deletes the window, so a handle whose window is gone finds
  // nothing, and the stored view pointer is never read then.
  return found == Plots().end() || found->second.window.isNull() ? nullptr : found->second.view;
}

// The curves module's window maker, loaded the first time; nullptr (and why) when it cannot be.
detail::NewPlotView PlotMaker(std::string* error) {
  static detail::NewPlotView maker = nullptr;
  // A failed resolution leaves the maker null, so the next NewPlot tries the module again.
  if (maker == nullptr) {
    maker = reinterpret_cast<detail::NewPlotView>(
        ResolveModuleFunction(detail::kCurvesModule, detail::kCurvesEntry, error));
  }
  return maker;
}

}  // namespace

int NewPlot(const char* title, const std::vector<PlotCurve>& curves, PlotDataFormat format,
            std::string* error) {
  // Pre-incremented below, so the first handle is 1; handles are not reused after DiscardPlot.
  static int lastHandle = 0;
  const detail::NewPlotView maker = PlotMaker(error);
  if (maker == nullptr) return detail::kErrFile;
  PlotView* view = maker(QString::fromUtf8(title), curves, format,
                         {detail::SavePlotImage, detail::SavePlotData});
  Plots()[++lastHandle] = {view->widget(), view};
  return lastHandle;
}

int DisplayPlot(int plot) {
  PlotView* view = FindPlot(plot);
  if (view == nullptr) return detail::kErrNoPanel;
  QWidget* window = view->widget();
  window->show();
  window->raise();
  window->activateWindow();
  return 0;
}

bool IsPlotVisible(int plot) {
  PlotView* view = FindPlot(plot);
  return view != nullptr && view->widget()->isVisible();
}

int PlotSample(int plot, long long whenMs, const double* values, std::size_t count) {
  PlotView* view = FindPlot(plot);
  if (view == nullptr) return detail::kErrNoPanel;
  view->addSample(whenMs, values, count);
  return 0;
}

int SetPlotCurveShown(int plot, int curve, bool shown) {
  PlotView* view = FindPlot(plot);
  if (view == nullptr) return detail::kErrNoPanel;
  if (curve < 0 || curve >= view->curveCount()) return detail::kErrBadArgument;
  view->setCurveShown(curve, shown);
  return 0;
}

int SetPlotPaused(int plot, bool paused) {
  PlotView* view = FindPlot(plot);
  if (view == nullptr) return detail::kErrNoPanel;
  view->setPaused(paused);
  return 0;
}

int SetPlotMinutes(int plot, int minutes) {
  PlotView* view = FindPlot(plot);
  if (view == nullptr) return detail::kErrNoPanel;
  view->setMinutes(minutes);
  return 0;
}

int ZoomPlot(int plot, double factor) {
  PlotView* view = FindPlot(plot);
  if (view == nullptr) return detail::kErrNoPanel;
  // Written as a negation so that NaN, for which every comparison is false, is refused together
  // with zero and negative factors.
  if (!(factor > 0)) return detail::kErrBadArgument;
  view->zoom(factor);
  return 0;
}

int GetPlotTimeRange(int plot, long long* fromMs, long long* toMs) {
  PlotView* view = FindPlot(plot);
  if (view == nullptr) return detail::kErrNoPanel;
  *fromMs = view->viewFrom();
  *toMs = view->viewTo();
  return 0;
}

int GetPlotPointCount(int plot, int curve, int* count) {
  PlotView* view = FindPlot(plot);
  if (view == nullptr) return detail::kErrNoPanel;
  if (curve < 0 || curve >= view->curveCount()) return detail::kErrBadArgument;
  *count = view->pointCount(curve);
  return 0;
}

int DiscardPlot(int plot) {
  const auto found = Plots().find(plot);
  if (found == Plots().end()) return detail::kErrNoPanel;
  // data() is null if Qt already deleted the window; deleting null does nothing, so the handle is
  // still erased and 0 returned.
  delete found->second.window.data();
  Plots().erase(found);
  return 0;
}

}  // namespace platform

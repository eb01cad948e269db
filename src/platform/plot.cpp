#include "platform/plot.h"

#include <QPointer>
#include <map>

#include "platform/loaded_panels.h"
#include "platform/plot_window.h"

namespace platform {

namespace {

using detail::PlotWindow;

std::map<int, QPointer<PlotWindow>>& Plots() {
  static std::map<int, QPointer<PlotWindow>> plots;
  return plots;
}

PlotWindow* FindPlot(int plot) {
  const auto found = Plots().find(plot);
  return found == Plots().end() ? nullptr : found->second.data();
}

}  // namespace

int NewPlot(const char* title, const std::vector<PlotCurve>& curves, PlotDataFormat format) {
  static int lastHandle = 0;
  auto* window = new PlotWindow(QString::fromUtf8(title), curves, format);
  Plots()[++lastHandle] = window;
  return lastHandle;
}

int DisplayPlot(int plot) {
  PlotWindow* window = FindPlot(plot);
  if (window == nullptr) return detail::kErrNoPanel;
  window->show();
  window->raise();
  window->activateWindow();
  return 0;
}

bool IsPlotVisible(int plot) {
  PlotWindow* window = FindPlot(plot);
  return window != nullptr && window->isVisible();
}

int PlotSample(int plot, long long whenMs, const double* values, std::size_t count) {
  PlotWindow* window = FindPlot(plot);
  if (window == nullptr) return detail::kErrNoPanel;
  window->addSample(whenMs, values, count);
  return 0;
}

int SetPlotCurveShown(int plot, int curve, bool shown) {
  PlotWindow* window = FindPlot(plot);
  if (window == nullptr) return detail::kErrNoPanel;
  if (curve < 0 || curve >= window->curveCount()) return detail::kErrBadArgument;
  window->setCurveShown(curve, shown);
  return 0;
}

int SetPlotPaused(int plot, bool paused) {
  PlotWindow* window = FindPlot(plot);
  if (window == nullptr) return detail::kErrNoPanel;
  window->setPaused(paused);
  return 0;
}

int SetPlotMinutes(int plot, int minutes) {
  PlotWindow* window = FindPlot(plot);
  if (window == nullptr) return detail::kErrNoPanel;
  window->setMinutes(minutes);
  return 0;
}

int ZoomPlot(int plot, double factor) {
  PlotWindow* window = FindPlot(plot);
  if (window == nullptr) return detail::kErrNoPanel;
  if (!(factor > 0)) return detail::kErrBadArgument;
  window->zoom(factor);
  return 0;
}

int GetPlotTimeRange(int plot, long long* fromMs, long long* toMs) {
  PlotWindow* window = FindPlot(plot);
  if (window == nullptr) return detail::kErrNoPanel;
  *fromMs = window->viewFrom();
  *toMs = window->viewTo();
  return 0;
}

int GetPlotPointCount(int plot, int curve, int* count) {
  PlotWindow* window = FindPlot(plot);
  if (window == nullptr) return detail::kErrNoPanel;
  if (curve < 0 || curve >= window->curveCount()) return detail::kErrBadArgument;
  *count = window->pointCount(curve);
  return 0;
}

int DiscardPlot(int plot) {
  const auto found = Plots().find(plot);
  if (found == Plots().end()) return detail::kErrNoPanel;
  delete found->second.data();
  Plots().erase(found);
  return 0;
}

}  // namespace platform

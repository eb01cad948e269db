// The curves windows are built on Qt Charts, which with the OpenGL libraries it brings is more
// than the program should map at start-up for a window an operator opens now and then. So the
// window is built into a module of its own (liborvane-curves.so beside the program, or in the
// installed library folder), which plot.cpp loads the first time a plot is made. This is what
// plot.cpp and the module know of each other.
#pragma once

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <vector>

#include "platform/plot.h"

class QWidget;

namespace platform::detail {

// A curves window as plot.cpp drives it (plot.h).
class PlotView {
 public:
  virtual ~PlotView() = default;
  virtual QWidget* widget() = 0;
  virtual void addSample(qint64 whenMs, const double* values, std::size_t count) = 0;
  virtual void setCurveShown(int curve, bool shown) = 0;
  virtual void setPaused(bool paused) = 0;
  virtual void setMinutes(int minutes) = 0;
  virtual void zoom(double factor) = 0;
  virtual qint64 viewFrom() const = 0;
  virtual qint64 viewTo() const = 0;
  virtual int pointCount(int curve) const = 0;
  virtual int curveCount() const = 0;
};

// The program's own file handling (plot_files.h), which the window's save buttons call: its
// popups are the program's, which tests script.
struct PlotFiles {
  void (*saveImage)(QWidget* chart);
  void (*saveData)(const PlotSpan& span, PlotDataFormat format);
};

// The module's one exported function: a new window (hidden), owned by the caller.
using NewPlotView = PlotView* (*)(const QString& title, const std::vector<PlotCurve>& curves,
                                  PlotDataFormat format, const PlotFiles& files);
inline constexpr const char* kCurvesModule = "orvane-curves";
inline constexpr const char* kCurvesEntry = "orvane_new_plot_view";

}  // namespace platform::detail

// The value axes of a plot: one for each unit, shared by the curves of that unit ("V", "A",
// "°C", and one without a title for plain numbers), shown while a curve of it is shown. Each
// axis spans the values in view with round ticks, and keeps its range while the values stay
// well inside it: a new range lays the whole chart out again.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "platform/plot.h"
#include "platform/plot_series.h"

class QChart;
class QValueAxis;

namespace platform::detail {

class PlotAxes {
 public:
  // Adds the axes to `chart`, the first unit's on the left, the next on the right, and so on.
  PlotAxes(QChart* chart, const std::vector<PlotCurve>& curves);

  QValueAxis* axisOf(std::size_t curve) const { return units_[unitOf_[curve]].axis; }
  // Shows the axes of the curves shown and fits each to the values its curves show now.
  void fit(const std::vector<PlotSeries>& curves);

 private:
  struct Unit {
    std::string name;
    QValueAxis* axis;
    double fittedLow =
        std::numeric_limits<double>::quiet_NaN();  // the values the axis was last fitted to
    double fittedHigh = std::numeric_limits<double>::quiet_NaN();
  };
  static void fitUnit(Unit& unit, double low, double high);

  std::vector<Unit> units_;
  std::vector<std::size_t> unitOf_;  // by curve
};

}  // namespace platform::detail

#include "platform/plot_axes.h"

#include <QChart>
#include <QValueAxis>
#include <algorithm>
#include <limits>

namespace platform::detail {

namespace {

constexpr double kValueMargin = 0.05;  // of the value range, above and below the curves
constexpr double kFlatMargin = 1.0;    // above and below a curve that does not move
// The axis narrows again when the values in view use less than this share of it.
constexpr double kNarrowestShare = 0.25;

}  // namespace

PlotAxes::PlotAxes(QChart* chart, const std::vector<PlotCurve>& curves) {
  for (const PlotCurve& curve : curves) {
    const auto known = std::find_if(units_.begin(), units_.end(),
                                    [&](const Unit& unit) { return unit.name == curve.unit; });
    unitOf_.push_back(static_cast<std::size_t>(known - units_.begin()));
    if (known != units_.end()) continue;
    auto* axis = new QValueAxis(chart);
    axis->setTitleText(QString::fromStdString(curve.unit));
    chart->addAxis(axis, units_.size() % 2 == 0 ? Qt::AlignLeft : Qt::AlignRight);
    axis->setVisible(false);
    axis->setRange(-kFlatMargin, kFlatMargin);  // until a curve of the unit shows values
    axis->applyNiceNumbers();
    units_.push_back({curve.unit, axis});
  }
}

// One grid only, the first shown axis's: the others' lines would cross the plot at heights of
// their own, which reads as clutter and costs a stroke across the plot each at every redraw.
void PlotAxes::fit(const std::vector<PlotSeries>& curves) {
  bool gridded = false;
  for (std::size_t u = 0; u < units_.size(); ++u) {
    bool shown = false;
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    for (std::size_t c = 0; c < curves.size(); ++c) {
      if (unitOf_[c] != u || !curves[c].shown()) continue;
      shown = true;
      if (!curves[c].hasValues()) continue;
      low = std::min(low, curves[c].low());
      high = std::max(high, curves[c].high());
    }
    units_[u].axis->setVisible(shown);
    units_[u].axis->setGridLineVisible(shown && !gridded);
    gridded = gridded || shown;
    if (shown && low <= high) fitUnit(units_[u], low, high);
  }
}

// Qt's nice numbers round the range outwards to whole ticks of 1, 2 or 5 times a power of ten.
// They are worked out on an axis outside the chart: each range (and tick count) an axis of the
// chart takes lays the chart out again, and the range before rounding is never shown.
// The same values always give the same range: they are fitted again only when they changed.
void PlotAxes::fitUnit(Unit& unit, double low, double high) {
  QValueAxis* axis = unit.axis;
  const bool inside = low >= axis->min() && high <= axis->max();
  const bool roomy = high - low < kNarrowestShare * (axis->max() - axis->min());
  const bool fitted = low == unit.fittedLow && high == unit.fittedHigh;
  if (fitted || (inside && !roomy)) return;
  unit.fittedLow = low;
  unit.fittedHigh = high;
  const double margin = high > low ? (high - low) * kValueMargin : kFlatMargin;
  QValueAxis rounded;
  rounded.setTickCount(axis->tickCount());
  rounded.setRange(low - margin, high + margin);
  rounded.applyNiceNumbers();
  axis->setTickCount(rounded.tickCount());
  axis->setRange(rounded.min(), rounded.max());
}

}  // namespace platform::detail

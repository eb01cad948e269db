// The cursor of a plot: a vertical line at one sample's time and, beside the chart, that time and
// the value of every curve shown there, as a meter reads them. The operator places it with the
// mouse or the arrow keys; it stays on its sample as the view moves on.
#pragma once

#include <QRectF>
#include <QString>
#include <vector>

#include "platform/plot.h"
#include "platform/plot_samples.h"
#include "platform/plot_series.h"

class QChart;
class QColor;
class QGraphicsLineItem;
class QLabel;

namespace platform::detail {

// The time axis as drawn: [fromMs, toMs] across the plot area.
struct TimeView {
  qint64 fromMs = 0;
  qint64 toMs = 0;
  QRectF area;
  qreal xOf(qint64 whenMs) const;
  qint64 timeAt(qreal x) const;
};

class PlotCursor {
 public:
  PlotCursor(QChart* chart, const QColor& color, QLabel* readout);

  qint64 sample() const { return sample_; }  // -1 while it is not placed
  void place(qint64 sample) { sample_ = sample; }
  // Draws the line where the cursor's time is in `view` (none outside it) and reads the values.
  void show(const PlotSamples& samples, const std::vector<PlotCurve>& curves,
            const std::vector<PlotSeries>& drawn, const TimeView& view);

 private:
  QString reading(const PlotSamples& samples, const std::vector<PlotCurve>& curves,
                  const std::vector<PlotSeries>& drawn) const;

  QGraphicsLineItem* line_;
  QLabel* readout_;
  QString unplaced_;  // the readout's text from the form, until the cursor is placed
  qint64 sample_ = -1;
};

}  // namespace platform::detail

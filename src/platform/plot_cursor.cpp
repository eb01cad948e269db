/*
 * Maps times to x positions on the plot area and back, and draws the cursor: a dashed line over
 * the curves and a readout label. The cursor keeps a sample index, not a time. show drops that
 * index once the samples no longer keep it. It draws the line only when the sample's time is in
 * view, and it rewrites the readout in either case.
 */
#include "platform/plot_cursor.h"

#include <QChart>
#include <QDateTime>
#include <QGraphicsLineItem>
#include <QLabel>
#include <QPen>
#include <cmath>

namespace platform::detail {

namespace {

constexpr qreal kAboveTheCurves = 100;  // z value: the line is drawn over every series

}  // namespace

qreal TimeView::xOf(qint64 whenMs) const {
  const auto span = static_cast<qreal>(toMs - fromMs);
  // A linear map: with fromMs 0, toMs 10000 and an area starting at x 50 and 500 wide, 2500 ms
  // lands at 50 + 500 × 0.25 = 175; toMs must exceed fromMs.
  return area.left() + area.width() * static_cast<qreal>(whenMs - fromMs) / span;
}

qint64 TimeView::timeAt(qreal x) const {
  const qreal share = (x - area.left()) / area.width();
  // The inverse of xOf, rounded to the nearest millisecond: x 175 gives back 2500 in the same
  // view.
  return fromMs + std::llround(share * static_cast<qreal>(toMs - fromMs));
}

PlotCursor::PlotCursor(QChart* chart, const QColor& color, QLabel* readout)
    : line_(new QGraphicsLineItem(chart)), readout_(readout), unplaced_(readout->text()) {
  QPen pen(color);
  pen.setStyle(Qt::DashLine);
  // A cosmetic pen keeps the line one pixel wide whatever the chart's scale.
  pen.setCosmetic(true);
  line_->setPen(pen);
  line_->setZValue(kAboveTheCurves);
  line_->hide();
}

void PlotCursor::show(const PlotSamples& samples, const std::vector<PlotCurve>& curves,
                      const std::vector<PlotSeries>& drawn, const TimeView& view) {
  const SampleRange kept = samples.kept();
  if (sample_ < kept.first || sample_ >= kept.last) {  // never placed, or dropped as too old
    sample_ = -1;
    line_->hide();
    readout_->setText(unplaced_);
    return;
  }
  const qint64 when = samples.time(sample_);
  // The bounds are inclusive, and requiring toMs > fromMs keeps xOf from dividing by a zero or
  // negative span.
  const bool inView = when >= view.fromMs && when <= view.toMs && view.toMs > view.fromMs;
  if (inView) {
    const qreal x = view.xOf(when);
    line_->setLine(x, view.area.top(), x, view.area.bottom());
  }
  line_->setVisible(inView);
  readout_->setText(reading(samples, curves, drawn));
}

// "Cursor 12:34:56.400" and a line "name: value" for each curve shown, with the curve's decimals.
QString PlotCursor::reading(const PlotSamples& samples, const std::vector<PlotCurve>& curves,
                            const std::vector<PlotSeries>& drawn) const {
  const QDateTime when = QDateTime::fromMSecsSinceEpoch(samples.time(sample_));
  QString text = QObject::tr("Cursor %1").arg(when.toString(QStringLiteral("HH:mm:ss.zzz")));
  for (std::size_t c = 0; c < curves.size(); ++c) {
    if (!drawn[c].shown()) continue;
    // A NaN value reads as "-" below rather than as a number.
    const double value = samples.value(c, sample_);
    const QString shown =
        std::isnan(value) ? QStringLiteral("-") : QString::number(value, 'f', curves[c].decimals);
    text += QStringLiteral("\n%1: %2").arg(QString::fromStdString(curves[c].name), shown);
  }
  return text;
}

}  // namespace platform::detail

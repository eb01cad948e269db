// One curve as the chart draws it: its series holds the samples in view, and the lowest and
// highest of them are known without looking at them all again. As the view follows the latest
// sample, the samples that left it are dropped and the new ones added; the series takes the
// result in one piece, so that the chart works out the curve's geometry once a redraw and not
// once for each point (Qt Charts strokes the whole curve again for every change of its points or
// of its axes' ranges).
//
// Where the samples in view outnumber the buckets the plot is cut into (a few pixels each), a
// bucket is drawn by its lowest and its highest sample: the same picture, a peak included, at a
// cost that stays the same however many minutes the view spans.
#pragma once

#include <QList>
#include <QPointF>
#include <cstddef>
#include <deque>
#include <utility>

#include "platform/plot_samples.h"

class QLineSeries;

namespace platform::detail {

class PlotSeries {
 public:
  PlotSeries(QLineSeries* series, std::size_t curve) : series_(series), curve_(curve) {}

  QLineSeries* series() const { return series_; }
  bool shown() const { return shown_; }
  void setShown(bool shown);
  // Takes the samples of `range`, in buckets of `bucketMs` when they outnumber `buckets`; the
  // series shows them from the next present().
  void take(const PlotSamples& samples, SampleRange range, qint64 bucketMs, qint64 buckets);
  // Empties the series until the next present(): the axes can then move at no cost.
  void withdraw();
  void present();
  bool hasValues() const { return !lows_.empty(); }
  double low() const { return lows_.front().second; }
  double high() const { return highs_.front().second; }

 private:
  // The samples of one bucket that are drawn: its lowest and its highest, in time order.
  struct Bucket {
    qint64 index;
    QPointF low;
    QPointF high;
  };

  void forget();
  void dropBefore(const PlotSamples& samples, qint64 first);
  void add(const PlotSamples& samples, qint64 from, qint64 to);
  void addToBucket(qint64 sample, const QPointF& point);
  void refillFirstBucket(const PlotSamples& samples, qint64 first, qint64 index);
  static void Widen(Bucket& bucket, const QPointF& point);
  void makePoints();

  QLineSeries* series_;
  std::size_t curve_;
  bool shown_ = false;
  SampleRange taken_;
  qint64 bucketMs_ = 0;  // 0: every sample is drawn
  std::deque<Bucket> buckets_;
  QList<QPointF> points_;  // what the series shows: the buckets' samples that have a value
  // Candidates for the lowest (highest) value as the view slides on: each later and lower
  // (higher) than the one before it, so the first is the extreme of the samples taken.
  std::deque<std::pair<qint64, double>> lows_;
  std::deque<std::pair<qint64, double>> highs_;
};

}  // namespace platform::detail

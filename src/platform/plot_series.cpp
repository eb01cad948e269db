/*
 * Turns a range of sample numbers into the points one curve draws. take either extends the buckets
 * it already has, when the view only slid forward at the same width, or rebuilds them. makePoints
 * then flattens each bucket into one or two points. lows_ and highs_ are trimmed with the buckets,
 * so low and high need no scan.
 */
#include "platform/plot_series.h"

#include <QLineSeries>
#include <cmath>
#include <optional>

namespace platform::detail {

void PlotSeries::setShown(bool shown) {
  shown_ = shown;
  if (!shown) forget();
  series_->setVisible(shown);
}

void PlotSeries::take(const PlotSamples& samples, SampleRange range, qint64 bucketMs,
                      qint64 buckets) {
  // Buckets are used only when there are more samples than buckets: 3000 samples over 200 buckets
  // use bucketMs, while 150 samples give 0, one bucket per sample.
  const qint64 wanted = range.size() > buckets ? bucketMs : 0;
  if (range == taken_ && wanted == bucketMs_ && !buckets_.empty()) return;
  // A slide keeps the width, starts inside the previous range and does not pull its end back, so
  // only samples before range.first go and those from taken_.last on are added.
  const bool slidOn = wanted == bucketMs_ && range.first >= taken_.first &&
                      range.first <= taken_.last && range.last >= taken_.last;
  if (slidOn) {
    dropBefore(samples, range.first);
    add(samples, taken_.last, range.last);
  } else {
    forget();
    bucketMs_ = wanted;
    add(samples, range.first, range.last);
  }
  taken_ = range;
  makePoints();
}

void PlotSeries::withdraw() {
  series_->clear();
}

void PlotSeries::present() {
  series_->replace(points_);
}

void PlotSeries::forget() {
  buckets_.clear();
  points_.clear();
  lows_.clear();
  highs_.clear();
  taken_ = {};
  series_->clear();
}

void PlotSeries::dropBefore(const PlotSamples& samples, qint64 first) {
  if (first >= samples.kept().last) {
    buckets_.clear();
  } else {
    // Buckets are numbered by time over width, or by sample number without buckets; each bucket
    // numbered below the one holding first is dropped.
    const qint64 index = bucketMs_ > 0 ? samples.time(first) / bucketMs_ : first;
    while (!buckets_.empty() && buckets_.front().index < index) buckets_.pop_front();
    if (bucketMs_ > 0) refillFirstBucket(samples, first, index);
  }
  while (!lows_.empty() && lows_.front().first < first) lows_.pop_front();
  while (!highs_.empty() && highs_.front().first < first) highs_.pop_front();
}

void PlotSeries::add(const PlotSamples& samples, qint64 from, qint64 to) {
  for (qint64 sample = from; sample < to; ++sample) {
    const double value = samples.value(curve_, sample);
    if (std::isnan(value)) continue;
    addToBucket(sample, QPointF(static_cast<qreal>(samples.time(sample)), value));
    while (!lows_.empty() && lows_.back().second >= value) lows_.pop_back();
    lows_.emplace_back(sample, value);
    while (!highs_.empty() && highs_.back().second <= value) highs_.pop_back();
    highs_.emplace_back(sample, value);
  }
}

// Without buckets each sample is a bucket of its own, numbered as the sample is.
void PlotSeries::addToBucket(qint64 sample, const QPointF& point) {
  const qint64 index = bucketMs_ > 0 ? static_cast<qint64>(point.x()) / bucketMs_ : sample;
  if (buckets_.empty() || buckets_.back().index != index) {
    buckets_.push_back({index, point, point});
    return;
  }
  Widen(buckets_.back(), point);
}

// The bucket the view now starts in keeps only its samples still in view.
void PlotSeries::refillFirstBucket(const PlotSamples& samples, qint64 first, qint64 index) {
  if (buckets_.empty() || buckets_.front().index != index) return;
  buckets_.pop_front();
  std::optional<Bucket> refilled;
  // Only samples from first to the previous end that share the bucket's index are read again,
  // skipping NaN; if none has a value, the bucket is left out.
  for (qint64 sample = first; sample < taken_.last && samples.time(sample) / bucketMs_ == index;
       ++sample) {
    const double value = samples.value(curve_, sample);
    if (std::isnan(value)) continue;
    const QPointF point(static_cast<qreal>(samples.time(sample)), value);
    if (refilled)
      Widen(*refilled, point);
    else
      refilled = Bucket{index, point, point};
  }
  if (refilled) buckets_.push_front(*refilled);
}

void PlotSeries::Widen(Bucket& bucket, const QPointF& point) {
  if (point.y() < bucket.low.y()) bucket.low = point;
  if (point.y() > bucket.high.y()) bucket.high = point;
}

void PlotSeries::makePoints() {
  points_.clear();
  points_.reserve(2 * static_cast<qsizetype>(buckets_.size()));
  for (const Bucket& bucket : buckets_) {
    // The two points go in time order so the line never runs back in time; a bucket whose low and
    // high are one point gives a single point.
    const bool lowFirst = bucket.low.x() <= bucket.high.x();
    points_.append(lowFirst ? bucket.low : bucket.high);
    if (bucket.low != bucket.high) points_.append(lowFirst ? bucket.high : bucket.low);
  }
}

}  // namespace platform::detail

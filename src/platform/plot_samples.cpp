/*
 * Keeps one deque of times and one deque of values per curve, trimmed after each add to the last
 * keptMs. within and nearest binary-search the times, so samples must be added in nondecreasing
 * time order. Deque positions become sample numbers by adding the count dropped.
 */
#include "platform/plot_samples.h"

#include <algorithm>
#include <cmath>

namespace platform::detail {

PlotSamples::PlotSamples(std::size_t curves, qint64 keptMs) : keptMs_(keptMs), values_(curves) {}

void PlotSamples::add(qint64 whenMs, const double* values, std::size_t count) {
  times_.push_back(whenMs);
  for (std::size_t i = 0; i < values_.size(); ++i)
    values_[i].push_back(i < count ? values[i] : std::nan(""));
  const qint64 oldest = whenMs - keptMs_;
  // With keptMs_ at zero or above, the sample just added is never older than oldest, so this loop
  // stops before the deques empty.
  while (times_.front() < oldest) {
    times_.pop_front();
    for (std::deque<double>& curve : values_) curve.pop_front();
    ++dropped_;
  }
}

SampleRange PlotSamples::within(qint64 fromMs, qint64 toMs) const {
  const auto first = std::lower_bound(times_.begin(), times_.end(), fromMs);
  const auto last = std::upper_bound(first, times_.end(), toMs);
  return {dropped_ + (first - times_.begin()), dropped_ + (last - times_.begin())};
}

qint64 PlotSamples::nearest(qint64 whenMs) const {
  if (times_.empty()) return -1;
  const auto after = std::lower_bound(times_.begin(), times_.end(), whenMs);
  if (after == times_.end()) return kept().last - 1;
  // The earlier neighbour wins a tie: at 15, between samples at 10 and 20, 15 - 10 <= 20 - 15, so
  // the sample at 10 is picked.
  if (after != times_.begin() && whenMs - *(after - 1) <= *after - whenMs)
    return dropped_ + (after - 1 - times_.begin());
  return dropped_ + (after - times_.begin());
}

}  // namespace platform::detail

// The samples a plot keeps: one time and one value per curve each, in time order, for the
// longest span the window offers. Samples are numbered from the first one ever added, so that a
// number stays valid while older samples are dropped.
#pragma once

#include <QtGlobal>
#include <cstddef>
#include <deque>
#include <vector>

namespace platform::detail {

// Samples [first, last) by number.
struct SampleRange {
  qint64 first = 0;
  qint64 last = 0;
  qint64 size() const { return last - first; }
  bool operator==(const SampleRange&) const = default;
};

class PlotSamples {
 public:
  PlotSamples(std::size_t curves, qint64 keptMs);

  // Missing values (count below the curves) are kept as NaN: nothing is drawn for them.
  void add(qint64 whenMs, const double* values, std::size_t count);
  bool empty() const { return times_.empty(); }
  qint64 latestTime() const { return times_.back(); }
  // The samples kept whose time lies in [fromMs, toMs].
  SampleRange within(qint64 fromMs, qint64 toMs) const;
  // The sample kept nearest to `whenMs`, -1 when none is kept.
  qint64 nearest(qint64 whenMs) const;
  SampleRange kept() const { return {dropped_, dropped_ + static_cast<qint64>(times_.size())}; }
  qint64 time(qint64 sample) const { return times_[at(sample)]; }
  double value(std::size_t curve, qint64 sample) const { return values_[curve][at(sample)]; }

 private:
  std::size_t at(qint64 sample) const { return static_cast<std::size_t>(sample - dropped_); }

  qint64 keptMs_;
  std::deque<qint64> times_;
  std::vector<std::deque<double>> values_;
  qint64 dropped_ = 0;
};

}  // namespace platform::detail

// The figures the benchmarks report their samples by.
#pragma once

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace bench_support {

// The middle sample (the upper of the two middle ones for an even count).
template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The sample at or below which `percent` % of the samples lie (nearest rank).
template <typename T>
T Percentile(std::vector<T> values, int percent) {
  std::sort(values.begin(), values.end());
  const std::size_t rank = (values.size() * static_cast<std::size_t>(percent) + 99) / 100;
  return values[rank == 0 ? 0 : rank - 1];
}

// Processor time the calling thread has used so far, in seconds.
inline double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The load average of the last minute, reported beside the figures.
inline double LoadAverage() {
  double load[1] = {0.0};
  return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

}  // namespace bench_support

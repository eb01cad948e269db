// The figures the benchmarks report their samples by.
#pragma once

#include <time.h>

#include <algorithm>
#include <vector>

namespace bench_support {

// The middle sample (the upper of the two middle ones for an even count).
template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Processor time the calling thread has used so far, in seconds.
inline double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace bench_support

#include "link/deadline.h"

namespace devlink {

using Clock = std::chrono::steady_clock;

Deadline::Deadline(int timeoutMs)
    : end_(Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0)) {}

bool Deadline::expired() const {
  return Clock::now() >= end_;
}

int Deadline::remainingMs() const {
  const auto left = end_ - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

}  // namespace devlink

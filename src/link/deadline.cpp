/*
 * Keeps the link time-out in force and implements Deadline as a steady-clock end point, so
 * wall-clock changes never move it.
 */
#include "link/deadline.h"

#include <algorithm>

#include "link/link.h"

namespace devlink {

namespace {
int linkTimeoutMs = kLinkTimeoutMs;
}  // namespace

int LinkTimeoutMs() {
  return linkTimeoutMs;
}

void SetLinkTimeoutMsForTesting(int timeoutMs) {
  linkTimeoutMs = timeoutMs;
}

using Clock = std::chrono::steady_clock;

Deadline::Deadline(int timeoutMs)
    : end_(Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0)) {}

bool Deadline::expired() const {
  return Clock::now() >= end_;
}

Clock::duration Deadline::remaining() const {
  return std::max(end_ - Clock::now(), Clock::duration::zero());
}

int Deadline::remainingMs() const {
  // Rounding up turns 0.2 ms left into 1, so a poll() given it does not return before the end.
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(remaining()).count());
}

}  // namespace devlink

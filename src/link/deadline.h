// The one time-keeping helper of every blocking read and write of the links: a point in
// monotonic time, and how long a wait may still last before it.
#pragma once

#include <chrono>

namespace devlink {

class Deadline {
 public:
  // Expires `timeoutMs` milliseconds from now (at once for 0 or less).
  explicit Deadline(int timeoutMs);

  bool expired() const;
  // Time left; zero once expired.
  std::chrono::steady_clock::duration remaining() const;
  // Milliseconds left, rounded up so that a wait never ends just before the deadline and has to
  // spin; 0 once expired. Suitable as the time-out of poll().
  int remainingMs() const;

 private:
  std::chrono::steady_clock::time_point end_;
};

}  // namespace devlink

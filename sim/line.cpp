#include "line.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace sim {
namespace {

constexpr std::int64_t kNsPerSecond = 1000000000;
constexpr std::int64_t kNsPerMs = 1000000;
constexpr int kWriteStallMs = 1000;  // give up on a reader that takes nothing for this long

std::int64_t byteNs = 0;    // wire time of one byte; 0 = no emulation
std::int64_t rxDoneAt = 0;  // when the last received byte would have arrived
std::int64_t txDoneAt = 0;  // when the last sent byte is off the wire

void SleepUntil(std::int64_t deadline) {
  timespec at{static_cast<time_t>(deadline / kNsPerSecond),
              static_cast<long>(deadline % kNsPerSecond)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
}

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t n = write(fd, bytes, count);
    if (n > 0) {
      bytes += n;
      count -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return false;
    pollfd out{fd, POLLOUT, 0};
    if (poll(&out, 1, kWriteStallMs) <= 0) return false;
  }
  return true;
}

}  // namespace

bool SetLineRate(unsigned baud) {
  switch (baud) {
    case 0:
      byteNs = 0;
      return true;
    case 19200:
      byteNs = 10 * kNsPerSecond / 19200;
      return true;
    case 312500:
      byteNs = 11 * kNsPerSecond / 312500;
      return true;
    default:
      return false;
  }
}

std::int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

void NoteReceived(std::size_t count) {
  rxDoneAt = std::max(NowNs(), rxDoneAt) + static_cast<std::int64_t>(count) * byteNs;
}

bool SendAtLineRate(int fd, const std::uint8_t* bytes, std::size_t count, std::uint32_t delayMs) {
  const std::int64_t start =
      std::max({NowNs(), rxDoneAt, txDoneAt}) + static_cast<std::int64_t>(delayMs) * kNsPerMs;
  if (byteNs == 0) {
    if (delayMs > 0) SleepUntil(start);
    return WriteAll(fd, bytes, count);
  }
  txDoneAt = start + static_cast<std::int64_t>(count) * byteNs;
  std::size_t sent = 0;
  while (sent < count) {
    SleepUntil(start + static_cast<std::int64_t>(sent + 1) * byteNs);
    // Everything whose deadline has passed goes out together, so a late wake-up catches up.
    const auto due = static_cast<std::size_t>((NowNs() - start) / byteNs);
    const std::size_t upTo = std::clamp<std::size_t>(due, sent + 1, count);
    if (!WriteAll(fd, bytes + sent, upTo - sent)) return false;
    sent = upTo;
  }
  return true;
}

}  // namespace sim

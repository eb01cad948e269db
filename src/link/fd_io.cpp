#include "link/fd_io.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace devlink {
namespace {

constexpr short kHangUp = POLLHUP | POLLERR | POLLNVAL;

bool Interrupted(int error) {
  return error == EINTR || error == EAGAIN || error == EWOULDBLOCK;
}

// A terminal wakes a poll() for every byte it receives, whatever VMIN says, and a line delivers
// its bytes one at a time: waiting in poll() for a whole reply would cost one wake-up per byte.
// So poll() waits only for bytes to begin coming; then the read sleeps through the wire time of
// those still missing, which they cannot beat, all but the last kWakeUpMargin of it: a sleeping
// thread may wake that late, and the last bytes must be taken as they come, by poll() again.
enum class Wait { ForNextByte, ForTheRest };
constexpr std::chrono::microseconds kWakeUpMargin{500};

std::chrono::nanoseconds SleepBeforeTheLastBytes(std::size_t missing,
                                                 std::chrono::nanoseconds byteTime) {
  return byteTime * static_cast<long>(missing) - kWakeUpMargin;
}

// -1: the other side hung up or the descriptor failed; otherwise the bytes read (0: none yet).
long ReadSome(int fd, std::uint8_t* data, std::size_t count, short revents) {
  const ssize_t n = ::read(fd, data, count);
  if (n > 0) return n;
  if (n < 0 && !Interrupted(errno)) return -1;  // EIO once the far end of a pseudo-terminal closed
  // With VMIN=0 a read returns 0 both for "nothing queued" and after a hang-up; only poll's flags
  // tell the two apart.
  return (revents & kHangUp) ? -1 : 0;
}

}  // namespace

long ReadUntil(int fd, std::uint8_t* data, std::size_t count, const Deadline& deadline,
               std::chrono::nanoseconds byteTime) {
  std::size_t got = 0;
  Wait wait = Wait::ForNextByte;
  while (got < count) {
    short revents = 0;
    if (wait == Wait::ForTheRest) {
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
          SleepBeforeTheLastBytes(count - got, byteTime), deadline.remaining()));
    } else {
      pollfd p{fd, POLLIN, 0};
      const int ready = poll(&p, 1, deadline.remainingMs());
      if (ready < 0) {
        if (Interrupted(errno)) continue;
        return -1;
      }
      if (ready > 0 && !(p.revents & POLLIN)) return -1;
      revents = p.revents;
    }
    const long n = ReadSome(fd, data + got, count - got, revents);
    if (n < 0) return -1;
    got += static_cast<std::size_t>(n);
    // At the deadline the caller gets what has come.
    if (deadline.expired()) break;
    const bool worthASleep = SleepBeforeTheLastBytes(count - got, byteTime).count() > 0;
    wait = n > 0 && wait == Wait::ForNextByte && worthASleep ? Wait::ForTheRest : Wait::ForNextByte;
  }
  return static_cast<long>(got);
}

long WriteAll(int fd, const std::uint8_t* data, std::size_t count, const Deadline& deadline) {
  std::size_t sent = 0;
  while (sent < count) {
    const ssize_t n = ::write(fd, data + sent, count - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && !Interrupted(errno)) return -1;
    pollfd p{fd, POLLOUT, 0};
    const int ready = poll(&p, 1, deadline.remainingMs());
    if (ready < 0 && Interrupted(errno)) continue;
    if (ready <= 0 || !(p.revents & POLLOUT)) return -1;  // time-out, hang-up or error
  }
  return static_cast<long>(sent);
}

}  // namespace devlink

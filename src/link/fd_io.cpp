#include "link/fd_io.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace devlink {
namespace {

constexpr short kHangUp = POLLHUP | POLLERR | POLLNVAL;

bool Interrupted(int error) {
  return error == EINTR || error == EAGAIN || error == EWOULDBLOCK;
}

// On a terminal, poll() reports input only once VMIN bytes are queued (with VTIME 0). Asking for
// the bytes still wanted lets a reply arrive in one wake-up instead of one per byte, which is most
// of the tool's CPU time while it polls the controller. read() stays non-blocking whatever VMIN
// says, so a shorter reply still ends at the deadline with what has come.
class WakeUpCount {
 public:
  explicit WakeUpCount(int fd) : fd_(fd), terminal_(tcgetattr(fd, &settings_) == 0) {}
  void want(std::size_t count) {
    const auto vmin = static_cast<cc_t>(std::min<std::size_t>(count, 255));
    if (!terminal_ || settings_.c_cc[VMIN] == vmin) return;
    settings_.c_cc[VMIN] = vmin;
    tcsetattr(fd_, TCSANOW, &settings_);
  }

 private:
  int fd_;
  termios settings_{};
  bool terminal_;
};

}  // namespace

long ReadUntil(int fd, std::uint8_t* data, std::size_t count, const Deadline& deadline) {
  std::size_t got = 0;
  WakeUpCount wakeUp(fd);
  while (got < count) {
    wakeUp.want(count - got);
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, deadline.remainingMs());
    if (ready < 0) {
      if (Interrupted(errno)) continue;
      return -1;
    }
    if (ready == 0) {
      // Time-out: the caller gets what has come, which may be fewer bytes than VMIN asked for.
      const ssize_t n = ::read(fd, data + got, count - got);
      if (n > 0) got += static_cast<std::size_t>(n);
      break;
    }
    // With VMIN=0 a read returns 0 both for "nothing queued" and after a hang-up; only poll's
    // flags tell the two apart.
    if (!(p.revents & POLLIN)) return -1;
    const ssize_t n = ::read(fd, data + got, count - got);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n < 0 && !Interrupted(errno)) {
      return -1;  // EIO once the far end of a pseudo-terminal has closed
    } else if (n == 0 && (p.revents & kHangUp)) {
      return -1;
    }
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

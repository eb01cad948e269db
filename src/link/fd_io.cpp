#include "link/fd_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace devlink {
namespace {

constexpr short kHangUp = POLLHUP | POLLERR | POLLNVAL;

bool Interrupted(int error) {
  return error == EINTR || error == EAGAIN || error == EWOULDBLOCK;
}

}  // namespace

long ReadUntil(int fd, std::uint8_t* data, std::size_t count, const Deadline& deadline) {
  std::size_t got = 0;
  while (got < count) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, deadline.remainingMs());
    if (ready < 0) {
      if (Interrupted(errno)) continue;
      return -1;
    }
    if (ready == 0) break;  // time-out: the caller gets what has come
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

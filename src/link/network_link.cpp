// Network links: a TCP connection to a serial device server, either speaking telnet with the
// line control of RFC 2217 (the server sets its serial line as we ask) or as a raw byte pipe.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "core/telnet_session.h"
#include "link/deadline.h"
#include "link/link.h"
#include "link/name_lookup.h"

namespace devlink {
namespace {

// The controller's serial line, as a serial port sets it: 19200 baud, 8N1, no flow control.
constexpr telnet::LineSettings kSerialLine{kSerialBaud, 8, 1, 1, 1};
constexpr std::size_t kReceiveChunk = 4096;

bool Retry(int error) {
  return error == EINTR || error == EAGAIN || error == EWOULDBLOCK;
}

// A non-blocking connect that gives up at the deadline; -1 when refused, unreachable or silent.
int Connect(const addrinfo& address, const Deadline& deadline) {
  const int fd =
      ::socket(address.ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
  if (fd < 0) return -1;
  if (::connect(fd, address.ai_addr, address.ai_addrlen) == 0) return fd;
  if (errno != EINPROGRESS) {
    ::close(fd);
    return -1;
  }
  for (;;) {
    pollfd p{fd, POLLOUT, 0};
    const int ready = poll(&p, 1, deadline.remainingMs());
    if (ready < 0 && errno == EINTR) continue;
    int error = 0;
    socklen_t size = sizeof error;
    if (ready > 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
      return fd;
    ::close(fd);
    return -1;
  }
}

class NetworkLink final : public Link {
 public:
  NetworkLink(int fd, bool lineControl) : fd_(fd) {
    if (lineControl) session_.emplace();
  }
  ~NetworkLink() override { ::close(fd_); }
  NetworkLink(const NetworkLink&) = delete;
  NetworkLink& operator=(const NetworkLink&) = delete;

  long read(std::uint8_t* data, std::size_t count) override {
    const Deadline deadline(LinkTimeoutMs());
    while (received_.size() < count && !deadline.expired()) {
      if (!Receive(deadline)) return -1;
    }
    const std::size_t n = std::min(count, received_.size());
    std::copy_n(received_.begin(), n, data);
    received_.erase(received_.begin(), received_.begin() + static_cast<long>(n));
    return static_cast<long>(n);
  }

  long write(const std::uint8_t* data, std::size_t count) override {
    const Deadline deadline(LinkTimeoutMs());
    telnet::Bytes wire;
    if (session_) {
      telnet::Session::Escape(data, count, wire);
      // A server that asked us to hold back gets nothing until it lets go, or the write fails
      // at its time-out as on a port that takes nothing.
      while (session_->suspended() && !deadline.expired()) {
        if (!Receive(deadline)) return -1;
      }
      if (session_->suspended()) return -1;
    } else {
      wire.assign(data, data + count);
    }
    return Send(wire, deadline) ? static_cast<long>(count) : -1;
  }

  // The server empties its queue too; what it sent before that is dropped as it arrives.
  int flushInput() override {
    if (session_ &&
        !Send(session_->RequestPurge(telnet::Purge::Received), Deadline(LinkTimeoutMs())))
      return -1;
    received_.clear();
    if (!Receive(Deadline(0))) return -1;
    received_.clear();
    return 0;
  }

  // Our writes go straight into the socket: only the server has a queue to empty.
  int flushOutput() override {
    if (!session_) return 0;
    return Send(session_->RequestPurge(telnet::Purge::ToSend), Deadline(LinkTimeoutMs())) ? 0 : -1;
  }

  // Agrees on the option and the line before the deadline; the text says why not.
  bool SetLine(const Deadline& deadline, const std::string& name, std::string* why) {
    if (!Send(session_->Start(), deadline)) return false;
    if (!AwaitAnswer([this] { return session_->comPort(); }, deadline, name, why)) return false;
    if (!Send(session_->RequestLine(kSerialLine), deadline)) return false;
    if (!AwaitAnswer([this] { return session_->lineAgreement(kSerialLine); }, deadline, name, why))
      return false;
    // As a serial port is purged on opening.
    if (!Send(session_->RequestPurge(telnet::Purge::Both), deadline)) return false;
    while (session_->purgesPending() > 0 && !deadline.expired()) {
      if (!Receive(deadline)) return false;
    }
    received_.clear();
    return session_->purgesPending() == 0;
  }

 private:
  template <typename Answer>
  bool AwaitAnswer(Answer answer, const Deadline& deadline, const std::string& name,
                   std::string* why) {
    while (answer() == telnet::Agreement::Pending && !deadline.expired()) {
      if (!Receive(deadline)) return false;
    }
    if (answer() == telnet::Agreement::Agreed) return true;
    if (why != nullptr) {
      *why = answer() == telnet::Agreement::Refused
                 ? "The server at " + name + " refused the line settings (19200 baud, 8N1)."
                 : "The server at " + name +
                       " did not answer the line settings.\nIs it a raw TCP port (tcp://)?";
    }
    return false;
  }

  // Takes what has arrived, waiting for it until the deadline; false when the server closed the
  // connection or the socket failed.
  bool Receive(const Deadline& deadline) {
    pollfd p{fd_, POLLIN, 0};
    const int ready = poll(&p, 1, deadline.remainingMs());
    if (ready < 0) return Retry(errno);
    if (ready == 0) return true;
    std::uint8_t chunk[kReceiveChunk];
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n < 0) return Retry(errno);
    if (n == 0) return false;  // the server closed the connection
    AcknowledgeAtOnce();
    if (!session_) {
      received_.insert(received_.end(), chunk, chunk + n);
      return true;
    }
    telnet::Bytes reply;
    session_->Receive(chunk, static_cast<std::size_t>(n), received_, reply);
    return reply.empty() || Send(reply, Deadline(LinkTimeoutMs()));
  }

  // A server that forwards a reply as its bytes come off the line sends small segments, and
  // unless it disabled Nagle's algorithm each waits for our acknowledgement of the one before:
  // delayed, that would hold every reply up to 40 ms. The kernel falls back to delaying now and
  // then, so this is asked again after every receive.
  void AcknowledgeAtOnce() {
#ifdef TCP_QUICKACK
    const int on = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
#endif
  }

  bool Send(const telnet::Bytes& wire, const Deadline& deadline) {
    std::size_t sent = 0;
    while (sent < wire.size()) {
      const ssize_t n = ::send(fd_, wire.data() + sent, wire.size() - sent, MSG_NOSIGNAL);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && !Retry(errno)) return false;
      pollfd p{fd_, POLLOUT, 0};
      const int ready = poll(&p, 1, deadline.remainingMs());
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0 || !(p.revents & POLLOUT)) return false;
    }
    return true;
  }

  int fd_;
  std::optional<telnet::Session> session_;
  telnet::Bytes received_;  // data bytes not yet read
};

}  // namespace

std::unique_ptr<Link> OpenNetwork(const NetworkAddress& address, const std::string& name,
                                  std::string* why) {
  const Deadline open(kNetworkOpenTimeoutMs);
  const AddressList addresses =
      LookUp(address.host, address.port, Deadline(std::min(LinkTimeoutMs(), open.remainingMs())));
  int fd = -1;
  for (const addrinfo* a = addresses.get(); a != nullptr && fd < 0 && !open.expired();
       a = a->ai_next)
    fd = Connect(*a, open);
  if (fd < 0) return nullptr;
  // Frames are small and every one waits for its answer: none may wait for a fuller segment.
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  auto link = std::make_unique<NetworkLink>(fd, address.kind == NetworkKind::Rfc2217);
  if (address.kind == NetworkKind::Rfc2217 && !link->SetLine(open, name, why)) return nullptr;
  return link;
}

}  // namespace devlink

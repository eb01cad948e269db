// Serial ports through POSIX termios: 19200 8N1, raw, locked against other programs while open.
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <vector>

#include "link/deadline.h"
#include "link/fd_io.h"
#include "link/link.h"

namespace devlink {
namespace {

static_assert(kSerialBaud == 19200, "the termios speed below must follow kSerialBaud");
constexpr speed_t kSerialSpeed = B19200;

// O_NONBLOCK: opening a port whose modem lines are down, or a device that does not answer,
// must never block the probe of 255 ports.
constexpr int kOpenFlags = O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;

PortAccess AccessOfOpenError(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return PortAccess::Denied;
    case EBUSY:  // a terminal another program opened with TIOCEXCL
      return PortAccess::InUse;
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return PortAccess::Missing;
    default:
      return PortAccess::Refused;
  }
}

// Opens and locks the device; -1 when it is missing, not a terminal or in use, and *why says
// which. TIOCEXCL keeps other programs from opening the terminal, but a privileged one ignores
// it; the flock keeps out everyone who asks for the lock, root included.
int OpenLocked(const char* path, PortAccess* why) {
  const int fd = ::open(path, kOpenFlags);
  if (fd < 0) {
    *why = AccessOfOpenError(errno);
    return -1;
  }
  *why = !isatty(fd) ? PortAccess::Refused : PortAccess::InUse;
  if (*why == PortAccess::Refused || flock(fd, LOCK_EX | LOCK_NB) != 0 ||
      ioctl(fd, TIOCEXCL) != 0) {
    ::close(fd);
    return -1;
  }
  *why = PortAccess::Free;
  return fd;
}

// The kernel makes a device node for every serial port it allows for, with or without a UART
// behind it; a port without one has the type 0 (unknown). It is no port the user could miss.
bool SerialPortWithoutHardware(const std::string& devicePath) {
  const std::string name = devicePath.substr(devicePath.rfind('/') + 1);
  std::ifstream type("/sys/class/tty/" + name + "/type");
  int value = -1;
  return type >> value && value == 0;
}

// The exclusive flag belongs to the terminal, not to our descriptor: a pseudo-terminal whose
// other side stays open would keep refusing everyone after we closed it.
void CloseLocked(int fd) {
  ioctl(fd, TIOCNXCL);
  ::close(fd);
}

bool ApplySettings(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return false;
  cfmakeraw(&t);
  t.c_cflag &= ~(CSIZE | CSTOPB | PARENB | CRTSCTS);
  t.c_cflag |= CS8 | CLOCAL | CREAD;
  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  // The time-outs live in poll(), so read() itself never waits.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (cfsetispeed(&t, kSerialSpeed) != 0 || cfsetospeed(&t, kSerialSpeed) != 0) return false;
  return tcsetattr(fd, TCSANOW, &t) == 0;
}

class SerialLink final : public Link {
 public:
  SerialLink(int fd, std::chrono::nanoseconds byteTime) : fd_(fd), byteTime_(byteTime) {}
  ~SerialLink() override { CloseLocked(fd_); }
  SerialLink(const SerialLink&) = delete;
  SerialLink& operator=(const SerialLink&) = delete;

  long read(std::uint8_t* data, std::size_t count) override {
    return ReadUntil(fd_, data, count, Deadline(LinkTimeoutMs()), byteTime_);
  }
  long write(const std::uint8_t* data, std::size_t count) override {
    return WriteAll(fd_, data, count, Deadline(LinkTimeoutMs()));
  }
  int flushInput() override { return tcflush(fd_, TCIFLUSH); }
  int flushOutput() override { return tcflush(fd_, TCOFLUSH); }

 private:
  int fd_;
  std::chrono::nanoseconds byteTime_;
};

}  // namespace

std::unique_ptr<Link> OpenSerial(const std::string& devicePath, std::chrono::nanoseconds byteTime,
                                 PortAccess* why) {
  PortAccess access = PortAccess::Free;
  const int fd = OpenLocked(devicePath.c_str(), &access);
  if (fd >= 0 && (!ApplySettings(fd) || tcflush(fd, TCIOFLUSH) != 0)) {
    CloseLocked(fd);
    access = PortAccess::Refused;
  }
  if (why != nullptr) *why = access;
  return access == PortAccess::Free ? std::make_unique<SerialLink>(fd, byteTime) : nullptr;
}

PortAccess ProbeSerialAccess(const std::string& devicePath) {
  // Most of the 255 names have no device: stat answers that without touching any driver.
  struct stat st {};
  if (stat(devicePath.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return PortAccess::Missing;
  PortAccess access = PortAccess::Free;
  const int fd = OpenLocked(devicePath.c_str(), &access);
  if (fd >= 0) CloseLocked(fd);
  if (access == PortAccess::Denied && SerialPortWithoutHardware(devicePath))
    return PortAccess::Missing;
  return access;
}

bool ProbeSerial(const std::string& devicePath) {
  return ProbeSerialAccess(devicePath) == PortAccess::Free;
}

std::string DeviceGroup(const std::string& devicePath) {
  struct stat st {};
  // A group that may not read and write the device is no help to join.
  if (stat(devicePath.c_str(), &st) != 0 ||
      (st.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP))
    return "";
  std::vector<char> buffer(4096);
  group entry{};
  group* found = nullptr;
  if (getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return "";
  return found->gr_name;
}

}  // namespace devlink

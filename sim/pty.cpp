/*
 * Creates and releases the pseudo-terminal the simulator serves on, and an optional symbolic link
 * to its slave. OpenPty opens and unlocks the master, opens the slave in raw mode and makes the
 * master non-blocking. On any failure it calls ClosePty, so a caller gets either a full pair or
 * both descriptors at -1. RemoveLink deletes the link only while it still points at the target
 * PlaceLink set.
 */
#include "pty.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace sim {
namespace {

// errno is read here, so this must run straight after the failing call.
std::string Why(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

bool MakeRaw(int fd) {
  termios mode{};
  if (tcgetattr(fd, &mode) != 0) return false;
  cfmakeraw(&mode);
  mode.c_cflag |= CLOCAL | CREAD;
  // Reads block until at least one byte arrives, with no inter-byte timer.
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return tcsetattr(fd, TCSANOW, &mode) == 0;
}

}  // namespace

bool OpenPty(Pty& pty, std::string& error) {
  pty.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (pty.master < 0) {
    error = Why("posix_openpt");
    return false;
  }
  char name[PATH_MAX];
  if (grantpt(pty.master) != 0 || unlockpt(pty.master) != 0 ||
      ptsname_r(pty.master, name, sizeof(name)) != 0) {
    error = Why("pseudo-terminal set-up");
    ClosePty(pty);
    return false;
  }
  pty.slavePath = name;
  pty.slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (pty.slave < 0 || !MakeRaw(pty.slave) ||
      fcntl(pty.master, F_SETFL, fcntl(pty.master, F_GETFL) | O_NONBLOCK) != 0) {
    error = Why(name);
    ClosePty(pty);
    return false;
  }
  return true;
}

void ClosePty(Pty& pty) {
  if (pty.slave >= 0) close(pty.slave);
  if (pty.master >= 0) close(pty.master);
  // Resetting to -1 makes a second ClosePty harmless.
  pty.slave = pty.master = -1;
}

bool PlaceLink(const std::string& linkPath, const std::string& target, std::string& error) {
  struct stat info {};
  // lstat examines the link itself, so a dangling link is still found and replaced.
  if (lstat(linkPath.c_str(), &info) == 0) {
    if (!S_ISLNK(info.st_mode)) {
      error = linkPath + " exists and is not a symbolic link";
      return false;
    }
    if (unlink(linkPath.c_str()) != 0) {
      error = Why(linkPath.c_str());
      return false;
    }
  }
  if (symlink(target.c_str(), linkPath.c_str()) != 0) {
    error = Why(linkPath.c_str());
    return false;
  }
  return true;
}

void RemoveLink(const std::string& linkPath, const std::string& target) {
  char points[PATH_MAX];
  // readlink does not terminate the text; the size minus one leaves room for the terminator.
  const ssize_t n = readlink(linkPath.c_str(), points, sizeof(points) - 1);
  if (n < 0) return;
  points[n] = '\0';
  if (target == points) unlink(linkPath.c_str());
}

}  // namespace sim

#include "device/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace device {
namespace {

bool WriteAll(int fd, const unsigned char* data, std::size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(fd, data, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

// New files get the usual permissions (0666 less the umask), not mkstemp's private 0600.
void GiveUsualPermissions(int fd) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
}

bool ReadAll(int fd, unsigned char* data, std::size_t count) {
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = ::read(fd, data + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got == count;
}

// True when `path` names a regular file, or nothing at all.
bool RegularOrAbsent(const char* path) {
  struct stat st {};
  if (::lstat(path, &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode);
}

// What a rename may put a new file in place of: a regular file, a symbolic link (the link itself,
// never what it points to), or nothing.
bool ReplaceableOrAbsent(const char* path) {
  struct stat st {};
  if (::lstat(path, &st) != 0) return errno == ENOENT;
  if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) return true;
  errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  return false;
}

// A temporary name in the folder of `path` that stays short whatever the length of the final
// name, so that a name near the system's limit can still be written.
std::string TemporaryBeside(const char* path) {
  const std::string full = path;
  const std::size_t slash = full.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : full.substr(0, slash + 1);
  return folder + ".orv-XXXXXX";
}

// Opens for reading without waiting on a pipe that has no writer; -1 (errno EINVAL) when it is
// not a regular file. The descriptor blocks again once open.
int OpenRegularForReading(const char* path, int flags) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | flags);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool MoveIntoPlace(const std::string& from, const char* to, Existing existing) {
  if (existing == Existing::Replace) return std::rename(from.c_str(), to) == 0;
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to, RENAME_NOREPLACE) == 0;
}

}  // namespace

bool ReadFileBytes(const char* path, void* data, std::size_t count) {
  const int fd = OpenRegularForReading(path, 0);
  if (fd < 0) return false;
  const bool read = ReadAll(fd, static_cast<unsigned char*>(data), count);
  ::close(fd);
  return read;
}

bool WriteFileAtomically(const char* path, const void* data, std::size_t count, Existing existing) {
  if (existing == Existing::Replace && !ReplaceableOrAbsent(path)) return false;
  std::string temporary = TemporaryBeside(path);
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  GiveUsualPermissions(fd);
  bool written = WriteAll(fd, static_cast<const unsigned char*>(data), count) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written && MoveIntoPlace(temporary, path, existing)) return true;
  if (written) error = errno;
  ::unlink(temporary.c_str());
  errno = error;  // the cause of the failure, not the clean-up's outcome
  return false;
}

std::string WriteFailureText(int error) {
  return error == EINVAL ? "not a regular file" : std::strerror(error);
}

bool ReadRegularFileBytes(const char* path, void* data, std::size_t count) {
  const int fd = OpenRegularForReading(path, O_NOFOLLOW);
  if (fd < 0) return false;
  const bool read = ReadAll(fd, static_cast<unsigned char*>(data), count);
  ::close(fd);
  return read;
}

std::string FileProblem(const char* path, std::size_t size) {
  struct stat st {};
  if (::stat(path, &st) != 0) return errno == ENOENT ? "no such file" : std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  if (::access(path, R_OK) != 0) return std::strerror(errno);
  if (static_cast<std::size_t>(st.st_size) != size)
    return std::to_string(st.st_size) + " bytes, not " + std::to_string(size);
  return "";
}

void IgnoreFileSizeSignal() {
  std::signal(SIGXFSZ, SIG_IGN);
}

// The rename that puts the new file in place replaces whatever entry has the name and never
// writes through it; the check before it refuses a link or a folder that was planted there.
bool ReplaceRegularFile(const char* path, const void* data, std::size_t count) {
  return RegularOrAbsent(path) && WriteFileAtomically(path, data, count);
}

bool RemoveRegularFile(const char* path) {
  struct stat st {};
  return ::lstat(path, &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path) == 0;
}

}  // namespace device

#include "device/line_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace device {

namespace {

LineFileError ErrorOf(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return LineFileError::DiskFull;
    default:
      return LineFileError::Other;
  }
}

// A file whose folder was removed stays writable through its descriptor, but everything written
// to it is lost: it has no name left.
bool IsUnlinked(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && info.st_nlink == 0;
}

// A new file, or with Existing::Replace an existing regular file emptied or a symbolic link
// replaced by a file of its own: what a link points to is never touched. A pipe, a device or a
// folder is refused at once (the open never waits for a pipe's reader). -1 when refused.
int OpenForLines(const std::string& path, Existing existing) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  struct stat st {};
  if (existing == Existing::Replace && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    ::unlink(path.c_str());
  const int fd = ::open(path.c_str(), kFlags | (existing == Existing::Keep ? O_EXCL : 0), 0644);
  if (fd < 0) {
    // A pipe without a reader (or a device) refuses a non-blocking open with ENXIO.
    if (errno == ENXIO) errno = EINVAL;
    return -1;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd, 0) != 0) {
    const int error = S_ISREG(st.st_mode) ? errno : EINVAL;
    ::close(fd);
    errno = error;
    return -1;
  }
  ::fcntl(fd, F_SETFL, O_APPEND);
  return fd;
}

}  // namespace

const char* LineFileErrorText(LineFileError error) {
  switch (error) {
    case LineFileError::DiskFull:
      return "The disk is full. Recording stopped.";
    case LineFileError::FileGone:
      return "The file or its folder is gone. Recording stopped.";
    default:
      return "The file could not be written. Recording stopped.";
  }
}

LineFile::~LineFile() {
  close();
}

bool LineFile::open(const std::string& path, Existing existing) {
  close();
  const int fd = OpenForLines(path, existing);
  if (fd < 0) return false;
  fd_ = fd;
  closing_ = false;
  linesWritten_ = 0;
  error_ = LineFileError::None;
  wholeSize_ = 0;
  pending_.clear();
  writer_ = std::thread(&LineFile::writerLoop, this);
  return true;
}

void LineFile::append(std::string lines) {
  if (fd_ < 0) return;
  {
    const std::lock_guard lock(mutex_);
    if (closing_ || error_ != LineFileError::None) return;
    pending_.push_back(std::move(lines));
  }
  wake_.notify_one();
}

void LineFile::close() {
  if (fd_ < 0) return;
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
  }
  wake_.notify_one();
  writer_.join();
  ::close(fd_);
  fd_ = -1;
}

std::size_t LineFile::linesWritten() const {
  const std::lock_guard lock(mutex_);
  return linesWritten_;
}

LineFileError LineFile::error() const {
  const std::lock_guard lock(mutex_);
  return error_;
}

void LineFile::writerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return closing_ || !pending_.empty(); });
    if (pending_.empty()) return;  // closing, and everything is written
    const std::string lines = std::move(pending_.front());
    pending_.pop_front();
    lock.unlock();
    const LineFileError error = writeOut(lines);
    lock.lock();
    if (error != LineFileError::None) {
      error_ = error;
      pending_.clear();
      return;
    }
    linesWritten_ += static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'));
  }
}

LineFileError LineFile::writeOut(const std::string& lines) {
  if (IsUnlinked(fd_)) return LineFileError::FileGone;
  std::size_t done = 0;
  while (done < lines.size()) {
    const ssize_t n = ::write(fd_, lines.data() + done, lines.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const LineFileError error = n < 0 ? ErrorOf(errno) : LineFileError::DiskFull;
      // A part of a line is no record: the file ends with its last whole line again.
      // When even that fails, the write's own failure is still the one worth telling.
      [[maybe_unused]] const int cut = ftruncate(fd_, wholeSize_);
      return error;
    }
    done += static_cast<std::size_t>(n);
  }
  if (fdatasync(fd_) != 0) return ErrorOf(errno);
  wholeSize_ += static_cast<long long>(lines.size());
  return LineFileError::None;
}

}  // namespace device

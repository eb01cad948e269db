// A text file that grows line by line while the program goes on, for recordings.
//
// Each append is written and forced to the disk by a writer thread of its own, so that a slow or
// full disk never holds up the GUI thread and a crash or a power loss loses at most the line
// being written. A failed write cuts the file back to its last whole line and stops the file:
// the lines before it stay, nothing after it is written.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "device/file_bytes.h"

namespace device {

enum class LineFileError {
  None,
  DiskFull,  // no space left (or the file size limit reached)
  FileGone,  // the file or its folder was removed while it was written
  Other,     // any other failure of the write or of forcing it to the disk
};

// The operator's text for the failure that stopped a recording.
const char* LineFileErrorText(LineFileError error);

class LineFile {
 public:
  LineFile() = default;
  ~LineFile();  // closes: the lines handed in so far are written first
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  // Creates the file, or empties an existing regular file; a symbolic link in its place is
  // replaced by the new file, never followed, and a pipe, device or folder is refused (with
  // Existing::Keep anything existing is left alone and the open fails). False when refused or
  // when it cannot be created, with errno telling why (EINVAL: not a regular file).
  bool open(const std::string& path, Existing existing = Existing::Replace);
  // Hands whole lines to the writer; ignored after a failure or when closed.
  void append(std::string lines);
  // Waits until everything handed in is written (or the writer failed), then closes.
  void close();
  bool isOpen() const { return fd_ >= 0; }

  // Lines (newlines) on the disk so far, and the failure that stopped the writer, if any.
  std::size_t linesWritten() const;
  LineFileError error() const;

 private:
  void writerLoop();
  LineFileError writeOut(const std::string& lines);

  int fd_ = -1;
  std::thread writer_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::string> pending_;
  bool closing_ = false;
  std::size_t linesWritten_ = 0;
  LineFileError error_ = LineFileError::None;
  long long wholeSize_ = 0;  // writer thread only: the size up to the last whole line
};

}  // namespace device

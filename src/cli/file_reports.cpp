#include "file_reports.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/par_file_image.h"
#include "device/par_file.h"

namespace {

// The cause of the first failed write to standard output: later flushes no longer tell it.
// Set once by the thread that met it; read after the units' threads have ended.
int stdoutError = 0;
// For a stream that runs until its reader goes (`live | head`), a closed pipe is its end.
bool readerGoneAccepted = false;

}  // namespace

void ReportFileRefused(const device::ParFileVerdict& verdict, const std::string& path, int code) {
  char text[device::LOAD_TEXT_SIZE];
  device::LoadResultText(verdict, code, text);
  for (char& c : text)
    if (c == '\n') c = ' ';
  std::string cause = device::LastLoadFault(verdict, code).cause;
  if (!cause.empty()) cause = " (" + cause + ")";
  std::fprintf(stderr, "orvane-cli: %s: %s%s\n", path.c_str(), text, cause.c_str());
}

bool WriteStandardOutput(const std::string& text) {
  // Locked so that the lines of several units' threads stay whole; written by size, as a
  // parameter file holds zero bytes.
  flockfile(stdout);
  errno = 0;
  const bool written =
      std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
  if (!written && stdoutError == 0) stdoutError = errno;
  funlockfile(stdout);
  return written;
}

bool StandardOutputReaderGone() {
  flockfile(stdout);
  const bool gone = stdoutError == EPIPE;
  funlockfile(stdout);
  return gone;
}

void AcceptGoneReader() {
  readerGoneAccepted = true;
}

bool StandardOutputWritten() {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  if (stdoutError == 0) stdoutError = errno;
  if (readerGoneAccepted && stdoutError == EPIPE) return true;
  std::fprintf(stderr, "orvane-cli: standard output cannot be written: %s\n",
               stdoutError != 0 ? std::strerror(stdoutError) : "write error");
  return false;
}

#include "file_reports.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/par_file_image.h"
#include "device/par_file.h"

namespace {

// ReadParFile's result for a file that could not be read.
constexpr int kUnreadable = -5;

// The cause of the first failed write to standard output: later flushes no longer tell it.
int stdoutError = 0;

}  // namespace

void ReportFileRefused(const std::string& path, int code) {
  char text[device::LOAD_TEXT_SIZE];
  device::LoadResultText(code, text);
  for (char& c : text)
    if (c == '\n') c = ' ';
  std::string cause;
  if (code == kUnreadable) cause = device::FileProblem(path.c_str(), PARFILE_SIZE);
  if (!cause.empty()) cause = " (" + cause + ")";
  std::fprintf(stderr, "orvane-cli: %s: %s%s\n", path.c_str(), text, cause.c_str());
}

bool WriteStandardOutput(const std::string& text) {
  errno = 0;
  if (std::fputs(text.c_str(), stdout) != EOF && std::fflush(stdout) == 0) return true;
  if (stdoutError == 0) stdoutError = errno;
  return false;
}

bool StandardOutputWritten() {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  if (stdoutError == 0) stdoutError = errno;
  std::fprintf(stderr, "orvane-cli: standard output cannot be written: %s\n",
               stdoutError != 0 ? std::strerror(stdoutError) : "write error");
  return false;
}

/*
 * Keeps one process-wide log stream of received frames, opened for appending with close-on-exec.
 * LogFrame writes one hex line per frame and flushes it at once, ClearFrameLog empties the file,
 * and CloseFrameLog resets the stream to null so that later calls do nothing.
 */
#include "frame_log.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sim {
namespace {

std::FILE* logFile = nullptr;

}  // namespace

bool OpenFrameLog(const std::string& path, std::string& error) {
  logFile = std::fopen(path.c_str(), "ae");
  if (logFile == nullptr) error = path + ": " + std::strerror(errno);
  return logFile != nullptr;
}

void LogFrame(const Frame& frame) {
  if (logFile == nullptr) return;
  // Each byte takes at most three characters, so a full 135-byte frame needs 404 characters plus
  // the newline, which fits in 406.
  char line[3 * kFrameMax + 1];
  std::size_t used = 0;
  for (std::size_t i = 0; i < frame.size; ++i) {
    used += static_cast<std::size_t>(
        std::snprintf(line + used, sizeof(line) - used, i == 0 ? "%02X" : " %02X", frame.raw[i]));
  }
  // The newline overwrites the terminating NUL that snprintf left, and that NUL is never written
  // out.
  line[used++] = '\n';
  std::fwrite(line, 1, used, logFile);
  std::fflush(logFile);
}

bool ClearFrameLog() {
  if (logFile == nullptr) return true;
  std::fflush(logFile);
  // The log is opened for appending, so the next line lands at the new end, offset 0.
  return ftruncate(fileno(logFile), 0) == 0;
}

void CloseFrameLog() {
  if (logFile != nullptr) std::fclose(logFile);
  logFile = nullptr;
}

}  // namespace sim

/*
 * Draws one unit's transfer progress as a bar on standard error. InstallTerminalProgress records
 * whether standard error is a terminal and which thread may draw. hook hands a drawing callback
 * only to that thread, draw rewrites the line in place, and end erases it.
 */
#include "terminal_progress.h"

#include <unistd.h>

#include <cstdio>
#include <thread>

namespace {

constexpr int kBarWidth = 30;

// Set before any unit's thread starts, read by them.
bool barWanted = false;
std::thread::id barThread;

}  // namespace

void InstallTerminalProgress() {
  barWanted = isatty(STDERR_FILENO) != 0;
  barThread = std::this_thread::get_id();
}

std::function<void(std::uint32_t, std::uint32_t)> TerminalProgress::hook() {
  if (!barWanted || std::this_thread::get_id() != barThread) return {};
  return [this](std::uint32_t done, std::uint32_t total) { draw(done, total); };
}

void TerminalProgress::draw(std::uint32_t done, std::uint32_t total) {
  if (total == 0) return;
  // The product is taken in 64 bits, so large totals cannot overflow: 150 of 200 gives 75%, which
  // fills 22 of the 30 cells.
  const auto percent = static_cast<int>(std::uint64_t{done} * 100 / total);
  const int filled = percent * kBarWidth / 100;
  char bar[kBarWidth + 1];
  for (int i = 0; i < kBarWidth; ++i) bar[i] = i < filled ? '#' : '.';
  bar[kBarWidth] = '\0';
  std::fprintf(stderr, "\r%-6s [%s] %3d%%", label_, bar, percent);
  std::fflush(stderr);
  shown_ = true;
}

void TerminalProgress::end() {
  if (!shown_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}

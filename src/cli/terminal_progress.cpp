#include "terminal_progress.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "device/block_transfer.h"

namespace {

constexpr int kBarWidth = 30;

// Per thread, as the transfer hooks: only the thread that installed the bar draws one, and
// the units' threads of a batch label and end nothing but their own.
thread_local const char* progressLabel = "";
thread_local bool barShown = false;

void DrawBar(std::uint32_t done, std::uint32_t total) {
  if (total == 0) return;
  const auto percent = static_cast<int>(std::uint64_t{done} * 100 / total);
  const int filled = percent * kBarWidth / 100;
  char bar[kBarWidth + 1];
  for (int i = 0; i < kBarWidth; ++i) bar[i] = i < filled ? '#' : '.';
  bar[kBarWidth] = '\0';
  std::fprintf(stderr, "\r%-6s [%s] %3d%%", progressLabel, bar, percent);
  std::fflush(stderr);
  barShown = true;
}

}  // namespace

void InstallTerminalProgress() {
  device::SetTransferHooks(isatty(STDERR_FILENO) ? DrawBar : nullptr, nullptr);
}

void SetProgressLabel(const char* label) {
  progressLabel = label;
}

void EndProgress() {
  if (!barShown) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  barShown = false;
}

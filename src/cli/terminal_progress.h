// A progress bar for transfers on standard error, drawn only when that is a terminal, so that
// scripts and logs get no control characters.
#pragma once

#include <cstdint>
#include <functional>

// Lets the units worked on the calling thread draw their bar (when standard error is a
// terminal). Units of a batch work on threads of their own and draw none: their bars would
// overwrite each other on the one line.
void InstallTerminalProgress();

// One unit's bar.
class TerminalProgress {
 public:
  // What the unit's transfers report to: this bar, or nothing where no bar is drawn.
  std::function<void(std::uint32_t done, std::uint32_t total)> hook();
  // The name shown beside the bar for the transfers that follow.
  void setLabel(const char* label) { label_ = label; }
  // Removes the bar from the terminal line.
  void end();

 private:
  void draw(std::uint32_t done, std::uint32_t total);

  const char* label_ = "";
  bool shown_ = false;
};

#include "output.h"

#include <cstdio>

bool WriteStdout(const std::string& text) {
  flockfile(stdout);
  const bool written =
      std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
  funlockfile(stdout);
  return written;
}

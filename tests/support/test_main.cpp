// main() of the link and GUI tests: the run-time is started once, with the offscreen platform
// unless the caller chose another (the screenshot run uses xcb under Xvfb).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (platform::InitRunTime(argc, argv) != 0) return 1;
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  platform::CloseRunTime();
  return result;
}

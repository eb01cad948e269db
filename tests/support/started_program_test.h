// A test suite run against the program as the operator starts it, in a project folder of its
// own, with the main timer stopped: only the test's own ticks poll the controller.
#pragma once

#include <gtest/gtest.h>

#include "app/panels.h"
#include "app/startup.h"
#include "platform/ui.h"
#include "project_dir.h"
#include "screen.h"

namespace testing_support {

class StartedProgramTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new ProjectDir;
    started = StartUp();
    platform::SetCtrlAttribute(hMainPanel, MainCtl::TIMglobal, platform::ATTR_ENABLED, 0);
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }
  void SetUp() override { ASSERT_EQ(started, 0); }

  static inline ProjectDir* dir = nullptr;
  static inline int started = -1;
};

}  // namespace testing_support

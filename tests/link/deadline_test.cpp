// The deadline every blocking link read and write waits on.
#include "link/deadline.h"

#include <gtest/gtest.h>

namespace {

TEST(Deadline, NoTimeLeftMeansExpired) {
  for (int timeoutMs : {0, -5}) {
    const devlink::Deadline d(timeoutMs);
    EXPECT_TRUE(d.expired());
    EXPECT_EQ(d.remainingMs(), 0);
  }
}

TEST(Deadline, CountsDownFromItsTimeout) {
  const devlink::Deadline d(60000);
  EXPECT_FALSE(d.expired());
  EXPECT_LE(d.remainingMs(), 60000);
  EXPECT_GT(d.remainingMs(), 59000);
}

// A wait given remainingMs() as its time-out must never be told 0 while the deadline is still
// ahead, or the reads around it would spin instead of sleeping.
TEST(Deadline, ReportsZeroOnlyOnceExpired) {
  const devlink::Deadline d(20);
  const devlink::Deadline guard(5000);
  for (;;) {
    ASSERT_FALSE(guard.expired()) << "a 20 ms deadline never expired";
    const int left = d.remainingMs();
    ASSERT_GE(left, 0);
    ASSERT_LE(left, 20);
    if (left == 0) {
      EXPECT_TRUE(d.expired());
      break;
    }
  }
}

}  // namespace

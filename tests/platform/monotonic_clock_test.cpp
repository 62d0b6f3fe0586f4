/*
 * Checks that MonotonicSeconds advances by the time slept on a real, a skipping and a simulated
 * clock, even past midnight or a whole day.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "support/test_machine.h"

namespace trov {
namespace {

TEST(MonotonicSeconds, TheSystemClockCountsRealTime) {
  SystemClock clock;
  double before = clock.MonotonicSeconds();
  clock.Sleep(30);
  double passed = clock.MonotonicSeconds() - before;
  // Leaves 1 ms of slack below the 30 ms slept.
  EXPECT_GE(passed, 0.029);
  EXPECT_LT(passed, 5.0);
}

TEST(MonotonicSeconds, TheSkippingClockAddsWhatItSkipped) {
  SkippingClock clock;
  double before = clock.MonotonicSeconds();
  clock.Sleep(90000 * 1000);  // longer than a day: no wrap
  EXPECT_NEAR(clock.MonotonicSeconds() - before, 90000.0, 1.0);
}

TEST(MonotonicSeconds, TheSimulatedClockDoesNotWrapAtMidnight) {
  test::SimulatedClock clock;
  clock.Set("12-23-2026", 86399);
  double before = clock.MonotonicSeconds();
  clock.Sleep(2500);
  // 86399 s plus 2.5 s passes 86400, leaving 1.5 s in the new day.
  EXPECT_LT(clock.SecondsSinceMidnight(), 2.0f);
  EXPECT_DOUBLE_EQ(clock.MonotonicSeconds() - before, 2.5);
}

}  // namespace
}  // namespace trov

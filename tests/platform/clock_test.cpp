/*
 * Checks the text forms and range of the system clock, and that the skipping clock moves on by the
 * seconds slept, past midnight too, without real waiting.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <regex>

namespace trov {
namespace {

// How far `later` is after `earlier` on a clock that wraps at midnight.
double SecondsBetween(float earlier, float later) {
  double d = static_cast<double>(later) - static_cast<double>(earlier);
  // A drop of more than half a day counts as a wrap: 86390 to 20 gives -86370, then 30.
  return d < -43200 ? d + 86400 : d;
}

TEST(SystemClock, DateAndTimeHaveThePlatformsForms) {
  SystemClock clock;
  EXPECT_TRUE(std::regex_match(clock.Date(), std::regex(R"((0[1-9]|1[0-2])-[0-3]\d-\d{4})")))
      << clock.Date();
  EXPECT_TRUE(std::regex_match(clock.Time(), std::regex(R"(([01]\d|2[0-3]):[0-5]\d:[0-5]\d)")))
      << clock.Time();
  float now = clock.SecondsSinceMidnight();
  EXPECT_GE(now, 0.0f);
  // Floats this large lie 1/128 second apart, so 86399.999 becomes 86400, which this bound admits.
  EXPECT_LE(now, 86400.0f);
}

TEST(SkippingClock, SleepMovesItsSecondsOnWithoutWaiting) {
  SkippingClock clock;
  auto wall_start = std::chrono::steady_clock::now();
  float before = clock.SecondsSinceMidnight();
  clock.Sleep(1500);
  clock.Sleep(2500);
  float after = clock.SecondsSinceMidnight();
  auto waited = std::chrono::steady_clock::now() - wall_start;
  EXPECT_LT(waited, std::chrono::milliseconds(500));
  EXPECT_NEAR(SecondsBetween(before, after), 4.0, 0.25);
}

TEST(SkippingClock, StaysWithinOneDayAfterLongSleeps) {
  SkippingClock clock;
  float before = clock.SecondsSinceMidnight();
  // Milliseconds; the whole day drops out at the wrap, leaving 60 seconds.
  clock.Sleep(86400 * 1000 + 60 * 1000);  // a day and a minute
  float after = clock.SecondsSinceMidnight();
  EXPECT_GE(after, 0.0f);
  EXPECT_LT(after, 86400.0f);
  EXPECT_NEAR(SecondsBetween(before, after), 60.0, 0.25);
}

}  // namespace
}  // namespace trov

/*
 * Supplies wall-clock time, date, pauses and a steady seconds count from the host. SkippingClock
 * builds on SystemClock but adds requested pauses to a counter instead of waiting, and both of its
 * seconds readings include that counter.
 */
#include "platform/clock.h"

#include <cmath>
#include <ctime>

namespace trov {
namespace {

std::tm LocalNow(double* fraction = nullptr) {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  if (fraction) *fraction = static_cast<double>(ts.tv_nsec) / 1e9;
  return tm;
}

std::string Format(const char* format) {
  std::tm tm = LocalNow();
  char buf[32];
  std::strftime(buf, sizeof buf, format, &tm);
  return buf;
}

}  // namespace

float SystemClock::SecondsSinceMidnight() {
  double fraction = 0;
  std::tm tm = LocalNow(&fraction);
  // 01:02:03.5 gives 3600 + 120 + 3 + 0.5 = 3723.5.
  return static_cast<float>(tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec + fraction);
}

std::string SystemClock::Date() { return Format("%m-%d-%Y"); }
std::string SystemClock::Time() { return Format("%H:%M:%S"); }

void SystemClock::Sleep(int milliseconds) {
  if (milliseconds <= 0) return;
  timespec ts{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  // A signal ends nanosleep early and leaves the remaining time in ts, so the loop sleeps only the
  // rest.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

double SystemClock::MonotonicSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

float SkippingClock::SecondsSinceMidnight() {
  return static_cast<float>(
      std::fmod(SystemClock::SecondsSinceMidnight() + skipped_seconds_, 86400.0));
}

void SkippingClock::Sleep(int milliseconds) {
  if (milliseconds > 0) skipped_seconds_ += milliseconds / 1000.0;
}

double SkippingClock::MonotonicSeconds() {
  return SystemClock::MonotonicSeconds() + skipped_seconds_;
}

}  // namespace trov

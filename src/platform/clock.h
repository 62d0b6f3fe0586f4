#pragma once

#include <string>

namespace trov {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since local midnight, as a single-precision value.
  virtual float SecondsSinceMidnight() = 0;
  virtual std::string Date() = 0;  // mm-dd-yyyy
  virtual std::string Time() = 0;  // hh:mm:ss, 24-hour
  virtual void Sleep(int milliseconds) = 0;
  // Seconds from an arbitrary start that only ever grow: no wrap at midnight,
  // no jump when the date or time is set. The music queue runs on it.
  virtual double MonotonicSeconds() = 0;
};

// The host's local time.
class SystemClock : public Clock {
 public:
  float SecondsSinceMidnight() override;
  std::string Date() override;
  std::string Time() override;
  void Sleep(int milliseconds) override;
  double MonotonicSeconds() override;
};

// The host's date and time, but sleeping only moves its own count of seconds
// on: pauses pass at once, for a run that nobody watches.
class SkippingClock : public SystemClock {
 public:
  float SecondsSinceMidnight() override;
  void Sleep(int milliseconds) override;
  double MonotonicSeconds() override;

 private:
  double skipped_seconds_ = 0;
};

}  // namespace trov

#pragma once
// What the program tells the sysop beside its screen: a line on standard
// error, a line in the system log.

#include <string_view>

namespace trov {

class Notices {
 public:
  virtual ~Notices() = default;
  // One line for the sysop on standard error.
  virtual void Note(std::string_view line) = 0;
  // One line in the system log: informational, or an error when `failed`.
  virtual void SystemLog(std::string_view line, bool failed) = 0;
};

// Standard error (held back in a quiet run, see log_text.h) and syslog(3),
// both with their control bytes escaped.
class HostNotices : public Notices {
 public:
  void Note(std::string_view line) override;
  void SystemLog(std::string_view line, bool failed) override;
};

}  // namespace trov

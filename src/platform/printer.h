#pragma once

#include <string_view>

namespace trov {

// The system's standard printer: lines of CP437 text, one job at a time.
class Printer {
 public:
  virtual ~Printer() = default;
  virtual void PrintLine(std::string_view cp437_text) = 0;
  virtual void EndJob() = 0;
};

class SilentPrinter : public Printer {
 public:
  void PrintLine(std::string_view) override {}
  void EndJob() override {}
};

}  // namespace trov

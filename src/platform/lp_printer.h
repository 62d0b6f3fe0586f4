#pragma once
// The system's standard printer through the CUPS `lp` command: a job's lines
// are collected and handed to `lp` (found on PATH, no options, so the default
// destination) as UTF-8 text with LF line ends when the job ends.

#include <string>
#include <string_view>

#include "platform/printer.h"

namespace trov {

class LpPrinter : public Printer {
 public:
  void PrintLine(std::string_view cp437_text) override;
  // Runs `lp` and waits for it. No `lp` to start is error 68, Device
  // unavailable; `lp` refusing the job (a non-zero exit) is error 25, Device
  // fault, with what it said on standard error in the failure's detail.
  // `lp`'s own output never reaches the terminal.
  void EndJob() override;

 private:
  std::string job_;  // UTF-8
};

}  // namespace trov

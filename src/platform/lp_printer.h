#pragma once
// The system's standard printer through the CUPS `lp` command: a job's lines
// are collected and handed to `lp` (no options, so the default destination)
// as UTF-8 text with LF line ends when the job ends.

#include <string>
#include <string_view>

#include "platform/printer.h"

namespace trov {

// Where `lp` is looked for: never PATH, which may name the game's folder
// (an empty entry or "." does), where the game's account could put an `lp`.
inline constexpr char kLpSearchPath[] = "/usr/local/bin:/usr/bin:/bin";

class LpPrinter : public Printer {
 public:
  // Folders separated by ':'; entries that are empty or not absolute are passed by.
  explicit LpPrinter(std::string search_path = kLpSearchPath);
  void PrintLine(std::string_view cp437_text) override;
  // Runs `lp` and waits for it. No `lp` to start is error 68, Device
  // unavailable; `lp` refusing the job (a non-zero exit) is error 25, Device
  // fault, with what it said on standard error in the failure's detail.
  // `lp`'s own output never reaches the terminal.
  void EndJob() override;

 private:
  std::string search_path_;
  std::string job_;  // UTF-8
};

}  // namespace trov

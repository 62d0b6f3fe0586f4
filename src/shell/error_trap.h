#pragma once
// The program's one failure path around a run: a Failure (or anything else
// thrown) ends in the error record, a signal in 128 plus its number.

#include <functional>
#include <string>

#include "console/context.h"

namespace trov {

struct TrapOutcome {
  int status = 0;  // 0, 1 after a failure, 128 + n after signal n
  // Was the record written (false when there was no failure, or it could not be)?
  bool record_written = false;
  // For standard error once the terminal is restored: the record again when
  // `repeat_record` was asked, what the host said, or why no record was written.
  std::string for_stderr;
};

inline constexpr int kExitFailure = 1;

TrapOutcome RunUnderErrorTrap(Context& cx, const std::function<void()>& run, bool repeat_record);

}  // namespace trov

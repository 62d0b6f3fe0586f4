#include "shell/error_trap.h"

#include <array>
#include <exception>
#include <new>

#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/signals.h"
#include "shell/error_record.h"

namespace trov {
namespace {

void RecordFailure(Context& cx, const Failure& failure, bool repeat_record, TrapOutcome& out) {
  out.status = kExitFailure;
  try {
    std::array<std::string, 7> lines = WriteErrorRecord(cx, failure);
    out.record_written = true;
    cx.m.display.Present(cx.m.screen);
    if (repeat_record) {
      for (const std::string& line : lines) out.for_stderr += Cp437ToUtf8(line) + "\n";
    }
  } catch (const std::exception& second) {
    try {
      cx.m.files.CloseAll();
    } catch (const Failure&) {
    }
    out.for_stderr += std::string("trovutil: the error record could not be written: ") +
                      second.what() + "\n";
  }
  if (!failure.detail().empty()) out.for_stderr += "trovutil: " + failure.detail() + "\n";
}

}  // namespace

TrapOutcome RunUnderErrorTrap(Context& cx, const std::function<void()>& run, bool repeat_record) {
  TrapOutcome out;
  try {
    run();
  } catch (const Failure& failure) {
    RecordFailure(cx, failure, repeat_record, out);
  } catch (const Interrupted& interrupted) {
    try {
      cx.m.files.CloseAll();
    } catch (const Failure&) {
    }
    out.status = 128 + interrupted.signal_number();
  } catch (const std::bad_alloc&) {
    RecordFailure(cx, Failure(error_code::kOutOfMemory, 0), repeat_record, out);
  } catch (const std::exception& unexpected) {
    RecordFailure(cx, Failure(error_code::kInternalError, 0, unexpected.what()), repeat_record,
                  out);
  }
  return out;
}

}  // namespace trov

/*
 * Runs the program's work inside a set of handlers and turns a thrown exception into an exit
 * status and text for standard error. Failures go through RecordFailure, which files and shows the
 * error record; an interruption closes the files and makes no record.
 */
#include "shell/error_trap.h"

#include <exception>
#include <new>

#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/log_text.h"
#include "platform/signals.h"
#include "shell/error_record.h"

namespace trov {
namespace {

void RecordFailure(Context& cx, const Failure& failure, bool repeat_record, TrapOutcome& out) {
  // Set first, so the status stands even when recording the failure throws.
  out.status = kExitFailure;
  try {
    ErrorRecord record = WriteErrorRecord(cx, failure);
    out.record_written = record.not_filed_because.empty();
    cx.machine.display.Present(cx.machine.screen);
    // A record that is in no file goes to standard error whatever the screen was.
    if (repeat_record || !out.record_written) {
      for (const std::string& line : record.lines) out.for_stderr += Cp437ToUtf8(line) + "\n";
    }
    if (!out.record_written) {
      out.for_stderr += "trovutil: the error record could not be written to " +
                        std::string(kErrorFileName) + ": " +
                        EscapeControls(record.not_filed_because) + "\n";
    }
  } catch (const std::exception& second) {
    try {
      cx.machine.files.CloseAll();
    } catch (const Failure&) {
    }
    out.for_stderr += std::string("trovutil: the error record could not be written: ") +
                      EscapeControls(second.what()) + "\n";
  }
  // Outside the try, so the cause of the first failure is still reported when its record could not
  // be made.
  if (!failure.detail().empty()) {
    out.for_stderr += "trovutil: " + EscapeControls(failure.detail()) + "\n";
  }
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
      cx.machine.files.CloseAll();
    } catch (const Failure&) {
    }
    // Signal 15, for example, gives 143.
    out.status = 128 + interrupted.signal_number();
  } catch (const std::bad_alloc&) {
    // bad_alloc is itself a std::exception, so its handler has to precede the general one, which
    // would record it as an internal error.
    RecordFailure(cx, Failure(error_code::kOutOfMemory, 0), repeat_record, out);
  } catch (const std::exception& unexpected) {
    RecordFailure(cx, Failure(error_code::kInternalError, 0, unexpected.what()), repeat_record,
                  out);
  }
  return out;
}

}  // namespace trov

/*
 * Turns a Failure into seven lines of text, puts them on the screen and appends them to the error
 * file. WriteErrorRecord first closes the open files, then builds the lines from the program
 * state, the failure and the clock, and uses the same lines for both outputs. If the file refuses
 * them, WhyNotFiled reduces that second failure to a short reason, which is shown and handed back
 * in the record.
 */
#include "shell/error_record.h"

#include <utility>

#include "console/number_text.h"
#include "platform/log_text.h"

namespace trov {
namespace {

// Each description begins with its own space and dots because it is appended straight after the
// number.
constexpr std::pair<int, std::string_view> kDescriptions[] = {
    {5, " ..... Illegal function call"},
    {6, " ..... Overflow"},
    {7, " ..... Out of memory"},
    {9, " ..... Subscript out of range"},
    {11, " ..... Division by zero"},
    {14, " ..... Out of string space"},
    {24, " ..... Communications Device Timeout!"},
    {25, " ..... Device fault [Connection lost!]"},
    {51, " ..... Internal error!"},
    {52, " ..... Bad file name or number"},
    {53, " ..... File not found!"},
    {55, " ..... File already open"},
    {57, " ..... Device I/O Error .. Com overrun"},
    {58, " ..... File already exists"},
    {61, " ..... Disk Full!"},
    {62, " ..... Input past end of file"},
    {64, " ..... Bad file name"},
    {68, " ..... Device unavailable"},
    {69, " ..... Communication-buffer overflow"},
    {70, " ..... Permission denied"},
    {71, " ..... Disk not ready"},
    {72, " ..... Disk media error!"},
    {75, " ..... Path/File access error"},
    {76, " ..... Path not found"},
    {250, " ..... Inactive User, Software Timeout!"},
};

// What the host said, without the call or file it named in front; the code's own words
// when the host said nothing.
std::string WhyNotFiled(const Failure& refused) {
  std::string why = refused.detail();
  // The last ": " counts: "open: TROVUTIL.ERR: Disk full" becomes "Disk full". A detail without
  // one is kept whole, and one that ends in ": " becomes empty and takes the fallback below.
  std::size_t named = why.rfind(": ");
  if (named != std::string::npos) why.erase(0, named + 2);
  if (why.empty()) {
    why = "error" + NumberText(refused.code()) + std::string(ErrorDescription(refused.code()));
  }
  return why;
}

}  // namespace

std::string_view ErrorDescription(int code) {
  for (const auto& [known, description] : kDescriptions) {
    if (known == code) return description;
  }
  return {};
}

std::array<std::string, 7> ErrorRecordLines(const ProgramState& state, int code, long location,
                                            const std::string& date, const std::string& time) {
  return {
      "  ********* START OF ERROR RECORD **********",
      "  On " + EscapeControls(date, TextBytes::kCp437) + " at " +
          EscapeControls(time, TextBytes::kCp437) + " by User ... ",
      "    Last Module was " + EscapeControls(state.LastModule, TextBytes::kCp437),
      "    Last Subroutine " + EscapeControls(state.LastRoutine, TextBytes::kCp437),
      "    BugSW was " + NumberText(state.BugSW),
      "  Runtime Reported --- Error #=" + NumberText(code) + std::string(ErrorDescription(code)),
      "  Error Line #=" + NumberText(location),
  };
}

std::string NotFiledLine(const std::string& because) {
  return "  The error record could not be written to " + std::string(kErrorFileName) + ": " +
         because;
}

ErrorRecord WriteErrorRecord(Context& cx, const Failure& failure) {
  Files& files = cx.machine.files;
  try {
    files.CloseAll();
  } catch (const Failure&) {
    // Every file is off the table even when one would not close; the record
    // matters more than that second failure.
  }
  ErrorRecord record;
  record.lines = ErrorRecordLines(cx.state, failure.code(), failure.location(),
                                  cx.machine.clock.Date(), cx.machine.clock.Time());
  std::string text;
  for (const std::string& line : record.lines) {
    cx.machine.screen.PrintLine(line);
    text += line + "\r\n";
  }
  try {
    int error_file = files.FreeFile();
    files.OpenAppend(error_file, kErrorFileName);
    files.Write(error_file, text);
    files.Close(error_file);
  } catch (const Failure& refused) {
    // Never empty, since the fallback in WhyNotFiled starts with "error". RecordFailure relies on
    // that: it takes an empty reason to mean that the record was filed.
    record.not_filed_because = WhyNotFiled(refused);
    try {
      // The append may have failed with the file still open. A failure to close it must not
      // replace the reason already kept, so it is dropped.
      files.CloseAll();
    } catch (const Failure&) {
    }
    cx.machine.screen.PrintLine(NotFiledLine(record.not_filed_because));
  }
  return record;
}

}  // namespace trov

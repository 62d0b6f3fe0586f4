#pragma once
// The one failure path: the seven-line record appended to TROVUTIL.ERR and
// shown on the screen.

#include <array>
#include <string>
#include <string_view>

#include "console/context.h"
#include "platform/failure.h"

namespace trov {

inline constexpr std::string_view kErrorFileName = "TROVUTIL.ERR";

// " ..... File not found!" and the like; empty for a code without one.
std::string_view ErrorDescription(int code);
std::array<std::string, 7> ErrorRecordLines(const ProgramState& state, int code, long location,
                                            const std::string& date, const std::string& time);
struct ErrorRecord {
  std::array<std::string, 7> lines;
  // Empty when the record was filed; else why TROVUTIL.ERR could not take it.
  std::string not_filed_because;
};

// Closes every file, then shows the record and appends it to TROVUTIL.ERR in
// one write, so the file takes the whole record or none of it. When the file
// cannot take it, the seven lines are still shown, with one more line that
// names the file and says why.
ErrorRecord WriteErrorRecord(Context& cx, const Failure& failure);

// That last line, on the screen and on standard error.
std::string NotFiledLine(const std::string& because);

}  // namespace trov

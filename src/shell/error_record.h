#pragma once
// The one failure path: the seven-line record appended to TROVUTIL.ERR and
// shown on the screen.

#include <array>
#include <string>
#include <string_view>

#include "platform/failure.h"
#include "shell/console/context.h"

namespace trov {

inline constexpr std::string_view kErrorFileName = "TROVUTIL.ERR";

// " ..... File not found!" and the like; empty for a code without one.
std::string_view ErrorDescription(int code);
std::array<std::string, 7> ErrorRecordLines(const ProgramState& state, int code,
                                            long location, const std::string& date,
                                            const std::string& time);
// Closes every file, then shows and appends the record, and returns its lines.
// A failure in here is not caught again.
std::array<std::string, 7> WriteErrorRecord(Context& cx, const Failure& failure);

}  // namespace trov

#pragma once
// Trov.CFG: fifteen text lines, one setting each, written by the game's set-up.

#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"

namespace trov {

inline constexpr std::string_view kConfigFileName = "Trov.CFG";
inline constexpr int kConfigLines = 15;
inline constexpr int kStartLevelLine = 7;
inline constexpr int kTurnsPerDayLine = 8;
// Fifteen lines of the most a line is read to, with their CR LF: a larger
// file is no configuration, and reading through it could take minutes.
inline constexpr std::int64_t kMaxConfigBytes =
    kConfigLines * static_cast<std::int64_t>(Files::kMaxLineLength + 2);

// The file's first `wanted` lines, fewer when it ends before; a missing file
// is error 53, one larger than kMaxConfigBytes error 75.
std::vector<std::string> ReadConfigLines(
    Files& files, int wanted = kConfigLines,
    std::source_location where = std::source_location::current());

// Line `line` (from 1) of what ReadConfigLines returned; a file that ended
// before it is error 62, as reading past its end.
const std::string& ConfigLine(const std::vector<std::string>& lines, int line,
                              std::source_location where = std::source_location::current());

}  // namespace trov

#pragma once
// Trov.CFG: fifteen text lines, one setting each, written by the game's set-up.

#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace trov {

inline constexpr std::string_view kConfigFileName = "Trov.CFG";
inline constexpr int kConfigLines = 15;
inline constexpr int kStartLevelLine = 7;
inline constexpr int kTurnsPerDayLine = 8;

// The file's first `wanted` lines, fewer when it ends before; a missing file
// is error 53.
std::vector<std::string> ReadConfigLines(
    Files& files, int wanted = kConfigLines,
    std::source_location where = std::source_location::current());

// Line `line` (from 1) of what ReadConfigLines returned; a file that ended
// before it is error 62, as reading past its end.
const std::string& ConfigLine(const std::vector<std::string>& lines, int line,
                              std::source_location where = std::source_location::current());

}  // namespace trov

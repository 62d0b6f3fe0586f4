#pragma once
// The error record's location number: a source file and a line in one number,
// file * 10000 + line. A file's number is its place, from 1, in the sorted list
// of the program's sources (src/**/*.cpp, the build writes the list); a file
// outside src/ is 0, so the number is then the line alone.

#include <cstdint>
#include <source_location>
#include <string_view>

namespace trov {

inline constexpr std::int32_t kLinesPerSourceFile = 10000;

// 0 when the file is not one of the program's sources.
int SourceFileNumber(std::string_view file_name);
std::int32_t LocationNumber(const std::source_location& where);

}  // namespace trov

/*
 * Maps a source location to a number by looking its file name up in a list compiled into the
 * program; the first match gives the place.
 */
#include "platform/location_number.h"

#include <string>

namespace trov {
namespace {

// The sources as paths below src/, sorted byte by byte.
constexpr std::string_view kSourceFiles[] = {
#include "source_files.inc"
};

bool NamesSource(std::string_view file_name, std::string_view source) {
  const std::string below_src = "src/" + std::string(source);
  if (file_name == below_src) return true;
  // The slash check keeps "lib/mysrc/a.cpp" from passing for "src/a.cpp".
  return file_name.size() > below_src.size() && file_name.ends_with(below_src) &&
         file_name[file_name.size() - below_src.size() - 1] == '/';
}

}  // namespace

int SourceFileNumber(std::string_view file_name) {
  int number = 0;
  for (std::string_view source : kSourceFiles) {
    ++number;
    if (NamesSource(file_name, source)) return number;
  }
  return 0;
}

std::int32_t LocationNumber(const std::source_location& where) {
  const auto line = static_cast<std::int32_t>(where.line() % kLinesPerSourceFile);
  return SourceFileNumber(where.file_name()) * kLinesPerSourceFile + line;
}

}  // namespace trov

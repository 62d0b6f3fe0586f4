#pragma once
// Drawings, grid rows and screen rows written in the tests as UTF-8, turned
// into the code-page-437 bytes the program reads and writes, and back.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/screen.h"

namespace trov::test {

inline std::string Cp437(std::string_view utf8) {
  std::optional<std::string> bytes = Utf8ToCp437(utf8);
  if (!bytes) throw std::invalid_argument("no CP437 bytes for a text of the test");
  return *bytes;
}

// `count` copies of a UTF-8 character or text, as CP437.
inline std::string Repeat(std::string_view utf8, int count) {
  std::string one = Cp437(utf8), out;
  for (int k = 0; k < count; ++k) out += one;
  return out;
}

// A screen row as UTF-8, trailing blanks dropped.
inline std::string RowUtf8(const Screen& screen, int row) {
  std::string text = Cp437ToUtf8(screen.RowText(row));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace trov::test

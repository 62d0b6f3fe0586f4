#pragma once
// Drawings and grid rows written in the tests as UTF-8, turned into the
// code-page-437 bytes the program reads and writes.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/cp437.h"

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

}  // namespace trov::test

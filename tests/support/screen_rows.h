#pragma once
// A row of the screen from a column on, trailing blanks dropped: as the bytes
// the program wrote, or as UTF-8 to compare with text written in the tests.

#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/screen.h"

namespace trov::test {

inline std::string_view WithoutTrailingBlanks(std::string_view text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

inline std::string RowBytes(const Screen& screen, int row, int first_column = 1) {
  return std::string(
      WithoutTrailingBlanks(screen.RowText(row).substr(static_cast<size_t>(first_column - 1))));
}

// Bytes 0 and 255 show as blanks, so they are dropped at the end too.
inline std::string RowUtf8(const Screen& screen, int row, int first_column = 1) {
  std::string text = Cp437ToUtf8(screen.RowText(row).substr(static_cast<size_t>(first_column - 1)));
  return std::string(WithoutTrailingBlanks(text));
}

}  // namespace trov::test

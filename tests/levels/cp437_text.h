#pragma once
// Drawings and grid rows written in the tests as UTF-8, turned into the
// code-page-437 bytes the program reads and writes.

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace trov::test {

inline std::string Cp437(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : 3;
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    ++i;
    for (int k = 0; k < extra && i < utf8.size(); ++k, ++i) {
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    }
    // Below 0x20 the bytes stand for themselves (CR, LF, byte 26 ...).
    int byte = cp < 0x20 ? static_cast<int>(cp) : UnicodeToCp437(cp);
    if (byte < 0) throw std::invalid_argument("no CP437 byte for a character of the test");
    out += static_cast<char>(byte);
  }
  return out;
}

// `count` copies of a UTF-8 character or text, as CP437.
inline std::string Repeat(std::string_view utf8, int count) {
  std::string one = Cp437(utf8), out;
  for (int k = 0; k < count; ++k) out += one;
  return out;
}

}  // namespace trov::test

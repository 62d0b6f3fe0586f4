#pragma once
// Code page 437 at the terminal's edge: every byte has a glyph, 0x00 and 0xFF
// show as blanks. Inside the program all text is CP437 bytes.

#include <cstdint>
#include <string>
#include <string_view>

namespace trov {

char32_t Cp437ToUnicode(std::uint8_t byte);
// The CP437 byte of a Unicode character, or -1 when it has none.
int UnicodeToCp437(char32_t code_point);

void AppendUtf8(std::string& out, char32_t code_point);
std::string Cp437ToUtf8(std::string_view cp437);

}  // namespace trov

#pragma once
// Code page 437 at the terminal's edge: every byte has a glyph, 0x00 and 0xFF
// show as blanks. Inside the program all text is CP437 bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trov {

char32_t Cp437ToUnicode(std::uint8_t byte);
// The CP437 byte of a Unicode character, or -1 when it has none.
int UnicodeToCp437(char32_t code_point);

void AppendUtf8(std::string& out, char32_t code_point);
std::string Cp437ToUtf8(std::string_view cp437);

// The characters of UTF-8 text; nothing when it is not well-formed UTF-8
// (a stray or missing continuation byte, an overlong form, a surrogate, a
// value past U+10FFFF).
std::optional<std::u32string> Utf8ToUnicode(std::string_view utf8);
// The CP437 bytes of UTF-8 text, one a character. A character below U+0020
// gives the byte of its own value, so CR, LF and byte 26 keep their meaning
// in files; nothing when the text is not UTF-8 or holds a character that
// code page 437 lacks.
std::optional<std::string> Utf8ToCp437(std::string_view utf8);

}  // namespace trov

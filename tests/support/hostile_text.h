#pragma once
// Names a stranger can give a player, a file or a folder, meant to work on
// the terminal or the log that shows them; how each must come out.

#include <string>

namespace trov::test {

struct HostileText {
  const char* what;
  std::string raw;
  // In a log line: each control byte as \xNN.
  std::string escaped;
  // On the screen, and so in the plain report: the code page 437 glyphs.
  std::string glyphs;
};

inline const HostileText kHostileTexts[] = {
    {"OSC 0, the window title", "\x1b]0;x\x07", "\\x1b]0;x\\x07", "←]0;x•"},
    {"OSC 52, the clipboard", "\x1b]52;c;eA==\x07", "\\x1b]52;c;eA==\\x07", "←]52;c;eA==•"},
    {"CSI, clear the screen", "\x1b[2J", "\\x1b[2J", "←[2J"},
    {"a line end", "a\nb", "a\\x0ab", "a◙b"},
    {"a carriage return", "a\rb", "a\\x0db", "a♪b"},
    {"the 8-bit CSI",
     "a\x9b"
     "2J",
     "a\\x9b2J", "a¢2J"},
};

// The bytes of `text` that a terminal would act on: below 32, 127, a stray
// byte 128-159, or U+0080-U+009F in UTF-8. Empty when there are none.
inline std::string ControlsIn(const std::string& text) {
  std::string found;
  for (size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (byte < 32 || byte == 127 || (byte >= 0x80 && byte < 0xA0) ||
        (byte == 0xC2 && next < 0xA0)) {
      found += text.substr(i, length);
    }
    i += length;
  }
  return found;
}

}  // namespace trov::test

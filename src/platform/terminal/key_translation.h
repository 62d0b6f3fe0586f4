#pragma once
// What curses reads from the terminal, turned into the keys of the old
// keyboard poll: one CP437 byte, or byte 0 and a scan code.

#include <cstdint>
#include <string>
#include <string_view>

namespace trov {

// One result of curses' get_wch: a function key code (KEY_...) or a character.
struct CursesKey {
  bool function_key = false;
  std::uint32_t code = 0;
};

// Codes that curses gives modified cursor keys. They are not fixed: the
// terminal description defines them when curses starts (-1 = not defined).
struct ModifiedKeyCodes {
  int ctrl_left = -1;
  int ctrl_right = -1;
  int ctrl_home = -1;
  int ctrl_end = -1;
  int ctrl_page_up = -1;
  int ctrl_page_down = -1;
};

// "" for what has no key of its own (a character outside CP437, a resize, an
// unknown function key).
std::string TranslateCursesKey(const CursesKey& key, const ModifiedKeyCodes& modified = {});

// A terminal's escape sequence that curses did not recognise, given without
// its leading ESC ("[1~", "OH", "[1;5D", "[[A"): the key it stands for, or ""
// when the sequence has no meaning for the program.
std::string TranslateEscapeSequence(std::string_view after_escape);

// Whether the bytes read so far after ESC make a whole sequence, want more, or
// cannot be one (the last byte then belongs to what follows).
enum class SequenceProgress { kIncomplete, kComplete, kMalformed };
SequenceProgress EscapeSequenceProgress(std::string_view after_escape);

// Escape followed at once by `c` is Alt + c: 0 and the scan code for a
// letter or digit, "" for anything else.
std::string TranslateAltKey(char32_t c);

}  // namespace trov

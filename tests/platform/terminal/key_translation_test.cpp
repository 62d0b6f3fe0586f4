/*
 * Checks how key input becomes the old DOS-style keys, one translator at a time.
 * TranslateCursesKey is driven by a table of curses key codes and characters,
 * TranslateEscapeSequence by the bytes that follow an ESC, and TranslateAltKey by the character
 * typed with Alt. A result is either one code page 437 byte or a zero byte followed by a scan
 * code, and input without a counterpart gives nothing. No terminal or curses session is started:
 * the curses header supplies just the KEY_ constants.
 */
#include "platform/terminal/key_translation.h"

#include <gtest/gtest.h>

#define NCURSES_NOMACROS
#include <curses.h>

#include <string>

namespace trov {
namespace {

// Builds the two-byte form of an extended key: Ext(72), for Up, is the bytes 00 48 hex. The braces
// matter, since they list the two characters, while parentheses would read the zero as a repeat
// count and give an empty string. A plain literal would not do either, as it would end at its
// leading zero byte.
std::string Ext(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

// One row of the table below; the name appears in the failure message, to tell rows apart.
struct KeyCase {
  const char* name;
  CursesKey key;
  std::string expected;
};

class CursesKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CursesKeyTest, GivesTheOldKeyboardsKey) {
  const KeyCase& c = GetParam();
  // Stands in for the codes curses hands out at run time, in the order Ctrl+Left, Right, Home,
  // End, PgUp, PgDn. The Fn(600) to Fn(605) rows depend on this order. The numbers lie above
  // KEY_MAX, so they cannot clash with a fixed KEY_ constant.
  ModifiedKeyCodes modified{600, 601, 602, 603, 604, 605};
  EXPECT_EQ(TranslateCursesKey(c.key, modified), c.expected) << c.name;
}

// The flag separates characters from curses key codes, which share one number field: false marks a
// Unicode character, true a key code.
CursesKey Char(std::uint32_t c) { return {false, c}; }
CursesKey Fn(int code) { return {true, static_cast<std::uint32_t>(code)}; }

// Function keys come in blocks of twelve: KEY_F(1) to KEY_F(12) plain, then Shift, Ctrl,
// Ctrl+Shift and Alt. Ctrl+F10 is thus 24 + 10 = KEY_F(34) and gives 94 + 9 = 103. F11 and F12 do
// not follow on from F10's 68 but have 133 and 134, so a translator cannot simply add the key's
// number to one base.
INSTANTIATE_TEST_SUITE_P(
    Table, CursesKeyTest,
    ::testing::Values(
        // Ordinary characters and the control keys.
        KeyCase{"letter", Char('q'), "q"}, KeyCase{"upper", Char('Q'), "Q"},
        KeyCase{"digit", Char('7'), "7"}, KeyCase{"blank", Char(' '), " "},
        KeyCase{"tilde", Char('~'), "~"}, KeyCase{"carriage return", Char(13), "\r"},
        KeyCase{"line feed is Enter", Char(10), "\r"}, KeyCase{"KEY_ENTER", Fn(KEY_ENTER), "\r"},
        KeyCase{"DEL byte is Backspace", Char(127), "\b"},
        KeyCase{"Ctrl+H is Backspace", Char(8), "\b"},
        KeyCase{"KEY_BACKSPACE", Fn(KEY_BACKSPACE), "\b"}, KeyCase{"Tab", Char(9), "\t"},
        KeyCase{"Escape", Char(27), "\x1b"}, KeyCase{"Ctrl+A", Char(1), "\x01"},
        KeyCase{"Ctrl+C stays a key", Char(3), "\x03"}, KeyCase{"Ctrl+Z", Char(26), "\x1a"},
        KeyCase{"Ctrl+backslash", Char(28), "\x1c"}, KeyCase{"Ctrl+@", Char(0), Ext(3)},
        // Unicode back to code page 437; what it lacks is dropped.
        KeyCase{"e acute", Char(0x00E9), "\x82"}, KeyCase{"double corner", Char(0x2554), "\xC9"},
        KeyCase{"full block", Char(0x2588), "\xDB"}, KeyCase{"smiley glyph", Char(0x263A), "\x01"},
        KeyCase{"euro sign", Char(0x20AC), ""}, KeyCase{"CJK", Char(0x4E2D), ""},
        KeyCase{"emoji", Char(0x1F600), ""},
        // Cursor and editing keys.
        KeyCase{"Up", Fn(KEY_UP), Ext(72)}, KeyCase{"Down", Fn(KEY_DOWN), Ext(80)},
        KeyCase{"Left", Fn(KEY_LEFT), Ext(75)}, KeyCase{"Right", Fn(KEY_RIGHT), Ext(77)},
        KeyCase{"Home", Fn(KEY_HOME), Ext(71)}, KeyCase{"Home as ESC[1~", Fn(KEY_FIND), Ext(71)},
        KeyCase{"End", Fn(KEY_END), Ext(79)}, KeyCase{"End as ESC[4~", Fn(KEY_SELECT), Ext(79)},
        KeyCase{"PgUp", Fn(KEY_PPAGE), Ext(73)}, KeyCase{"PgDn", Fn(KEY_NPAGE), Ext(81)},
        KeyCase{"Ins", Fn(KEY_IC), Ext(82)}, KeyCase{"Del", Fn(KEY_DC), Ext(83)},
        KeyCase{"keypad Home", Fn(KEY_A1), Ext(71)}, KeyCase{"keypad PgDn", Fn(KEY_C3), Ext(81)},
        KeyCase{"keypad centre", Fn(KEY_B2), ""}, KeyCase{"Shift+Left", Fn(KEY_SLEFT), Ext(75)},
        KeyCase{"Shift+Tab", Fn(KEY_BTAB), Ext(15)},
        // Function keys with and without Shift, Ctrl and Alt.
        KeyCase{"F1", Fn(KEY_F(1)), Ext(59)}, KeyCase{"F10", Fn(KEY_F(10)), Ext(68)},
        KeyCase{"F11", Fn(KEY_F(11)), Ext(133)}, KeyCase{"F12", Fn(KEY_F(12)), Ext(134)},
        KeyCase{"Shift+F1", Fn(KEY_F(13)), Ext(84)}, KeyCase{"Shift+F12", Fn(KEY_F(24)), Ext(136)},
        KeyCase{"Ctrl+F1", Fn(KEY_F(25)), Ext(94)}, KeyCase{"Ctrl+F10", Fn(KEY_F(34)), Ext(103)},
        KeyCase{"Ctrl+Shift+F1 has no code", Fn(KEY_F(37)), ""},
        KeyCase{"Alt+F1", Fn(KEY_F(49)), Ext(104)}, KeyCase{"Alt+F12", Fn(KEY_F(60)), Ext(140)},
        // Codes the terminal description defines when curses starts.
        KeyCase{"Ctrl+Left", Fn(600), Ext(115)}, KeyCase{"Ctrl+Right", Fn(601), Ext(116)},
        KeyCase{"Ctrl+Home", Fn(602), Ext(119)}, KeyCase{"Ctrl+End", Fn(603), Ext(117)},
        KeyCase{"Ctrl+PgUp", Fn(604), Ext(132)}, KeyCase{"Ctrl+PgDn", Fn(605), Ext(118)},
        // Nothing for the program.
        KeyCase{"resize", Fn(KEY_RESIZE), ""}, KeyCase{"mouse", Fn(KEY_MOUSE), ""},
        KeyCase{"unknown code", Fn(KEY_MAX + 50), ""}));

// Cast to the unsigned field, -1 becomes 0xFFFFFFFF. Whatever a default ModifiedKeyCodes holds
// must not match that, nor 600, which is Ctrl+Left only when the codes have been filled in.
TEST(CursesKeyTest, ModifiedCodesThatAreNotDefinedMatchNothing) {
  ModifiedKeyCodes none;
  EXPECT_EQ(TranslateCursesKey({true, static_cast<std::uint32_t>(-1)}, none), "");
  EXPECT_EQ(TranslateCursesKey({true, 600}, none), "");
}

TEST(EscapeSequenceTest, SequencesCursesDidNotKnowGiveTheirKeys) {
  // The ESC is already taken off. Several spellings may share one key, as "[H", "OH", "[1~" and
  // "[7~" all give Home, 71. In "[1;5D" the 5 after the semicolon is the modifier for Ctrl, which
  // turns Left's 75 into 115.
  const std::pair<std::string_view, int> cases[] = {
      {"[A", 72},     {"OA", 72},     {"[B", 80},     {"[C", 77},     {"OD", 75},
      {"[H", 71},     {"OH", 71},     {"[1~", 71},    {"[7~", 71},    {"[F", 79},
      {"OF", 79},     {"[4~", 79},    {"[8~", 79},    {"[2~", 82},    {"[3~", 83},
      {"[5~", 73},    {"[6~", 81},    {"OP", 59},     {"OS", 62},     {"[11~", 59},
      {"[14~", 62},   {"[15~", 63},   {"[17~", 64},   {"[21~", 68},   {"[23~", 133},
      {"[24~", 134},  {"[Z", 15},     {"[1;5D", 115}, {"[1;5C", 116}, {"[1;5H", 119},
      {"[1;5F", 117}, {"[5;5~", 132}, {"[6;5~", 118},
  };
  for (const auto& [sequence, scan] : cases) {
    EXPECT_EQ(TranslateEscapeSequence(sequence), Ext(scan)) << sequence;
  }
  // Gaps in the numbering, unknown modifiers and partial sequences are dropped.
  for (std::string_view unknown : {"[16~", "[22~", "[1;3A", "[99;3~", "[", "O", "[1", ""}) {
    EXPECT_EQ(TranslateEscapeSequence(unknown), "") << unknown;
  }
}

TEST(AltKeyTest, LettersAndDigitsGiveTheirScanCodes) {
  // Letters follow their place on the keyboard, not the alphabet: the row from q to p runs 16 to
  // 25, a starts at 30 and z at 44. Case makes no difference. Digits run from 120 for 1 to 128 for
  // 9, and 0 comes after 9 with 129.
  const std::pair<char32_t, int> cases[] = {
      {'q', 16}, {'Q', 16}, {'p', 25},  {'a', 30},  {'l', 38},
      {'z', 44}, {'m', 50}, {'1', 120}, {'9', 128}, {'0', 129},
  };
  for (const auto& [c, scan] : cases) {
    EXPECT_EQ(TranslateAltKey(c), Ext(scan)) << static_cast<char>(c);
  }
  // Printed as numbers on failure, because some of these are control characters.
  for (char32_t c : {U'-', U'[', U' ', U'\r', U'\x1b', U'\u00e9'}) {
    EXPECT_EQ(TranslateAltKey(c), "") << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace trov

/*
 * Turns what the terminal sends into the program's key strings, by two stateless paths. Codes and
 * characters that curses has recognised go through TranslateCursesKey. For raw sequences,
 * EscapeSequenceProgress tells the reader after each byte whether to go on, then
 * TranslateEscapeSequence decodes the whole into a key and a modifier and looks up the scan code.
 * Both paths number function keys through FunctionKeyScan, and an empty string means that there is
 * no key to give.
 */
#include "platform/terminal/key_translation.h"

#define NCURSES_NOMACROS
#include <curses.h>

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace trov {
namespace {

// Holds codes that curses.h fixes, unlike those in ModifiedKeyCodes, which are known only at run
// time.
struct FixedKey {
  int curses_code;
  int scan;
};

// Shifted cursor keys give the plain codes, as the grey keys of an enhanced
// keyboard do; the centre of the keypad gives nothing.
constexpr FixedKey kFixedKeys[] = {
    {KEY_UP, scan_code::kUp},          {KEY_SR, scan_code::kUp},
    {KEY_DOWN, scan_code::kDown},      {KEY_SF, scan_code::kDown},
    {KEY_LEFT, scan_code::kLeft},      {KEY_SLEFT, scan_code::kLeft},
    {KEY_RIGHT, scan_code::kRight},    {KEY_SRIGHT, scan_code::kRight},
    {KEY_HOME, scan_code::kHome},      {KEY_SHOME, scan_code::kHome},
    {KEY_FIND, scan_code::kHome},      {KEY_A1, scan_code::kHome},
    {KEY_END, scan_code::kEnd},        {KEY_SEND, scan_code::kEnd},
    {KEY_SELECT, scan_code::kEnd},     {KEY_C1, scan_code::kEnd},
    {KEY_PPAGE, scan_code::kPageUp},   {KEY_SPREVIOUS, scan_code::kPageUp},
    {KEY_A3, scan_code::kPageUp},      {KEY_NPAGE, scan_code::kPageDown},
    {KEY_SNEXT, scan_code::kPageDown}, {KEY_C3, scan_code::kPageDown},
    {KEY_IC, scan_code::kInsert},      {KEY_SIC, scan_code::kInsert},
    {KEY_DC, scan_code::kDelete},      {KEY_SDC, scan_code::kDelete},
    {KEY_BTAB, scan_code::kShiftTab},
};

// Function keys: curses numbers F13-F24 as the shifted keys, F25-F36 as
// those with Ctrl and F49-F60 as those with Alt.
int FunctionKeyScan(int n) {
  // Splits the number into a key and a block of twelve. F27 gives key 2 in group 2, so kCtrlF1 +
  // 2, which is Ctrl+F3. F37 to F48 fall in group 3, which has no codes and gives -1.
  if (n < 1 || n > 60) return -1;
  int key = (n - 1) % 12;  // 0 = F1 ... 11 = F12
  int group = (n - 1) / 12;
  static constexpr int kFirstOfTen[] = {scan_code::kF1, scan_code::kShiftF1, scan_code::kCtrlF1, -1,
                                        scan_code::kAltF1};
  // F11 and F12 have first codes of their own, so they are not reached by counting on from F1: F35
  // is key 10 in group 2 and gives kCtrlF11 + 0.
  static constexpr int kElevenTwelve[] = {scan_code::kF11, scan_code::kShiftF11,
                                          scan_code::kCtrlF11, -1, scan_code::kAltF11};
  if (kFirstOfTen[group] < 0) return -1;
  return key < 10 ? kFirstOfTen[group] + key : kElevenTwelve[group] + key - 10;
}

std::string TranslateFunctionKey(int code, const ModifiedKeyCodes& modified) {
  if (code == KEY_ENTER) return "\r";
  if (code == KEY_BACKSPACE) return "\b";
  if (code >= KEY_F(1) && code <= KEY_F(60)) {
    int scan = FunctionKeyScan(code - KEY_F0);
    return scan < 0 ? "" : ExtendedKey(scan);
  }
  for (const FixedKey& k : kFixedKeys) {
    if (k.curses_code == code) return ExtendedKey(k.scan);
  }
  // Built on each call because the codes come from the terminal description. It is searched last,
  // so a fixed key with the same code wins.
  const std::pair<int, int> kModified[] = {
      {modified.ctrl_left, scan_code::kCtrlLeft},
      {modified.ctrl_right, scan_code::kCtrlRight},
      {modified.ctrl_home, scan_code::kCtrlHome},
      {modified.ctrl_end, scan_code::kCtrlEnd},
      {modified.ctrl_page_up, scan_code::kCtrlPageUp},
      {modified.ctrl_page_down, scan_code::kCtrlPageDown},
  };
  for (const auto& [curses_code, scan] : kModified) {
    // A key the description lacks is -1 here, and the sign test keeps it from matching anything.
    if (curses_code >= 0 && curses_code == code) return ExtendedKey(scan);
  }
  return "";
}

std::string TranslateCharacter(std::uint32_t c) {
  switch (c) {
    case 0:
      // A bare byte 0 would look like the start of an extended key, so Ctrl+@ is sent as one with
      // its own scan code.
      return ExtendedKey(scan_code::kCtrlAt);
    case 10:
    case 13:
      return "\r";
    case 8:
    // Terminals differ in which of these two the Backspace key sends.
    case 127:
      return "\b";
    default:
      break;
  }
  // The other control characters keep their number and skip the CP437 lookup: Ctrl+A stays byte 1
  // and Escape stays 27.
  if (c < 32) return std::string(1, static_cast<char>(c));
  int byte = UnicodeToCp437(static_cast<char32_t>(c));
  // Zero is refused along with failures, since that byte introduces an extended key.
  if (byte <= 0) return "";
  return std::string(1, static_cast<char>(byte));
}

// The keys that escape sequences stand for.
enum class SequenceKey {
  kNone,
  kUp,
  kDown,
  kRight,
  kLeft,
  kHome,
  kEnd,
  kInsert,
  kDelete,
  kPageUp,
  kPageDown,
  kBackTab,
  // F1 to F12 must stay last and in this order: `key >= kF1` is the test for a function key, and
  // TildeKey, DecodeCsi and ScanOf count from kF1 or kF6.
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

// kOther covers combinations such as Ctrl+Shift, for which ScanOf finds no code.
enum class Modifier { kNone, kShift, kAlt, kCtrl, kOther };

struct KeyScans {
  SequenceKey key;
  // Table rows fill these by position, with ctrl before alt, while Modifier lists kAlt before
  // kCtrl.
  int plain, shift, ctrl, alt;  // -1: the old keyboard had no code
};

// Shifted cursor keys give the plain codes, as the grey keys of an enhanced
// keyboard do.
constexpr KeyScans kKeyScans[] = {
    {SequenceKey::kUp, scan_code::kUp, scan_code::kUp, -1, -1},
    {SequenceKey::kDown, scan_code::kDown, scan_code::kDown, -1, -1},
    {SequenceKey::kRight, scan_code::kRight, scan_code::kRight, scan_code::kCtrlRight, -1},
    {SequenceKey::kLeft, scan_code::kLeft, scan_code::kLeft, scan_code::kCtrlLeft, -1},
    {SequenceKey::kHome, scan_code::kHome, scan_code::kHome, scan_code::kCtrlHome, -1},
    {SequenceKey::kEnd, scan_code::kEnd, scan_code::kEnd, scan_code::kCtrlEnd, -1},
    {SequenceKey::kInsert, scan_code::kInsert, scan_code::kInsert, -1, -1},
    {SequenceKey::kDelete, scan_code::kDelete, scan_code::kDelete, -1, -1},
    {SequenceKey::kPageUp, scan_code::kPageUp, scan_code::kPageUp, scan_code::kCtrlPageUp, -1},
    {SequenceKey::kPageDown, scan_code::kPageDown, scan_code::kPageDown, scan_code::kCtrlPageDown,
     -1},
    {SequenceKey::kBackTab, scan_code::kShiftTab, -1, -1, -1},
};

int ScanOf(SequenceKey key, Modifier modifier) {
  if (key >= SequenceKey::kF1) {
    int n = static_cast<int>(key) - static_cast<int>(SequenceKey::kF1) + 1;
    // Rebuilds the curses numbering so that both paths share one table. Ctrl+F5 has n = 5 and
    // group 25, so FunctionKeyScan gets 29 and returns kCtrlF1 + 4.
    int group = modifier == Modifier::kNone    ? 1
                : modifier == Modifier::kShift ? 13
                : modifier == Modifier::kCtrl  ? 25
                : modifier == Modifier::kAlt   ? 49
                                               : -1;
    return group < 0 ? -1 : FunctionKeyScan(group + n - 1);
  }
  for (const KeyScans& k : kKeyScans) {
    if (k.key != key) continue;
    switch (modifier) {
      case Modifier::kNone:
        return k.plain;
      case Modifier::kShift:
        return k.shift;
      case Modifier::kCtrl:
        return k.ctrl;
      case Modifier::kAlt:
        return k.alt;
      case Modifier::kOther:
        return -1;
    }
  }
  return -1;
}

// The xterm modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4.
Modifier ModifierOf(int parameter) {
  switch (parameter) {
    case 1:
      return Modifier::kNone;
    case 2:
      return Modifier::kShift;
    case 3:
      return Modifier::kAlt;
    case 5:
      return Modifier::kCtrl;
    // Sums of several modifiers end here, such as 6 for Ctrl+Shift (1 + 1 + 4).
    default:
      return Modifier::kOther;
  }
}

// The final letter of ESC [ ... and ESC O ...: cursor keys and F1-F4.
SequenceKey LetterKey(char final) {
  // Knows upper-case letters only; the decoders raise rxvt's lower-case ones before they call.
  switch (final) {
    case 'A':
      return SequenceKey::kUp;
    case 'B':
      return SequenceKey::kDown;
    case 'C':
      return SequenceKey::kRight;
    case 'D':
      return SequenceKey::kLeft;
    case 'H':
      return SequenceKey::kHome;
    case 'F':
      return SequenceKey::kEnd;
    case 'P':
      return SequenceKey::kF1;
    case 'Q':
      return SequenceKey::kF2;
    case 'R':
      return SequenceKey::kF3;
    case 'S':
      return SequenceKey::kF4;
    default:
      return SequenceKey::kNone;
  }
}

// The number of ESC [ n ~ (VT220 editing keys and function keys; 1 and 4 are
// Find and Select, 7 and 8 rxvt's Home and End).
SequenceKey TildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return SequenceKey::kHome;
    case 4:
    case 8:
      return SequenceKey::kEnd;
    case 2:
      return SequenceKey::kInsert;
    case 3:
      return SequenceKey::kDelete;
    case 5:
      return SequenceKey::kPageUp;
    case 6:
      return SequenceKey::kPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      // The numbers run in blocks with gaps at 16 and 22, so each block counts from its own first
      // key: 13 is kF1 + 2, which is F3, and 20 is kF6 + 3, which is F9.
      return static_cast<SequenceKey>(static_cast<int>(SequenceKey::kF1) + number - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return static_cast<SequenceKey>(static_cast<int>(SequenceKey::kF6) + number - 17);
    case 23:
      return SequenceKey::kF11;
    case 24:
      return SequenceKey::kF12;
    default:
      return SequenceKey::kNone;
  }
}

// Decimal parameters separated by ";"; false for anything else or an empty one.
bool ReadParameters(std::string_view text, int (&values)[2], int& count) {
  // "1;5" gives values {1, 5} and a count of 2. Empty text is valid and gives a count of 0, but
  // "1;" fails because its second part is empty.
  count = 0;
  if (text.empty()) return true;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(';', start);
    std::string_view part = text.substr(start, end == std::string_view::npos ? end : end - start);
    // Three digits at most keep the value below 1000, so it cannot overflow, and the count test
    // stops a third parameter before it is written past the array.
    if (part.empty() || part.size() > 3 || count == 2) return false;
    int value = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    values[count++] = value;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

// The defaults carry meaning: `{}` is the decoders' answer for "no key", and a key given alone is
// unmodified.
struct Decoded {
  SequenceKey key = SequenceKey::kNone;
  Modifier modifier = Modifier::kNone;
};

// ESC O x: application cursor keys, keypad Home/End, F1-F4; rxvt gives Ctrl
// with the cursor keys as lower-case letters, old xterms put the modifier first.
Decoded DecodeSs3(std::string_view rest) {
  // The old xterm form: "5C" is modifier 5 and letter C, which is Ctrl+Right.
  if (rest.size() == 2 && rest[0] >= '2' && rest[0] <= '8') {
    return {LetterKey(rest[1]), ModifierOf(rest[0] - '0')};
  }
  if (rest.size() != 1) return {};
  if (rest[0] >= 'a' && rest[0] <= 'd') {
    return {LetterKey(static_cast<char>(rest[0] - 'a' + 'A')), Modifier::kCtrl};
  }
  return {LetterKey(rest[0])};
}

// Takes the bytes after ESC [ and lets the last one choose the form, with all before it read as
// parameters. For "1;5D" the letter D is Left and the 5 is Ctrl.
Decoded DecodeCsi(std::string_view rest) {
  // The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
  if (rest.size() == 2 && rest[0] == '[' && rest[1] >= 'A' && rest[1] <= 'E') {
    // `rest` still holds the second bracket, so the letter is at index 1: "[C" gives kF1 + 2,
    // which is F3.
    return {static_cast<SequenceKey>(static_cast<int>(SequenceKey::kF1) + rest[1] - 'A')};
  }
  if (rest.empty()) return {};
  char final = rest.back();
  int values[2] = {0, 0};
  int count = 0;
  if (!ReadParameters(rest.substr(0, rest.size() - 1), values, count)) return {};
  switch (final) {
    case '~':
    case '^':  // rxvt: with Ctrl
    case '$':  // rxvt: with Shift
      // "5^" and "5;5~" both mean Ctrl+PageUp. Only the "~" form may carry a modifier parameter,
      // because "^" and "$" already stand for one.
      if (count == 0 || (count == 2 && final != '~')) return {};
      return {TildeKey(values[0]), final == '^'   ? Modifier::kCtrl
                                   : final == '$' ? Modifier::kShift
                                   : count == 2   ? ModifierOf(values[1])
                                                  : Modifier::kNone};
    case 'Z':
      return count == 0 ? Decoded{SequenceKey::kBackTab} : Decoded{};
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt: cursor keys with Shift
      return count == 0 ? Decoded{LetterKey(static_cast<char>(final - 'a' + 'A')), Modifier::kShift}
                        : Decoded{};
    default:
      break;
  }
  SequenceKey key = LetterKey(final);
  // ESC [ P is no key; F1-F4 come this way only with a modifier.
  bool function_key = key >= SequenceKey::kF1;
  if (count == 0 && !function_key) return {key};
  // The first parameter has to be 1, as in "1;2P" for Shift+F1. This also keeps a cursor position
  // report such as "24;80R" from being taken for F3.
  if (count == 2 && values[0] == 1) return {key, ModifierOf(values[1])};
  return {};
}

}  // namespace

// Meant to be called after each added byte: it looks mainly at the last one and relies on every
// shorter prefix having been kIncomplete. kComplete speaks only of the form, so
// TranslateEscapeSequence may still find no key.
SequenceProgress EscapeSequenceProgress(std::string_view after_escape) {
  if (after_escape.size() < 2) {
    bool introducer = after_escape.empty() || after_escape[0] == '[' || after_escape[0] == 'O';
    return introducer ? SequenceProgress::kIncomplete : SequenceProgress::kMalformed;
  }
  auto is_final = [](char c) { return c >= 0x40 && c <= 0x7E; };
  char last = after_escape.back();
  if (after_escape[0] == 'O') {
    // An old xterm's modifier digit comes before the letter.
    if (after_escape.size() == 2 && last >= '2' && last <= '8')
      return SequenceProgress::kIncomplete;
    if (after_escape.size() > 3) return SequenceProgress::kMalformed;
    return is_final(last) ? SequenceProgress::kComplete : SequenceProgress::kMalformed;
  }
  if (after_escape[0] != '[') return SequenceProgress::kMalformed;
  // Has to come before the general test for a final byte: "[" is itself in that range, so "[["
  // would count as finished and the letter would be read as typed text.
  if (after_escape[1] == '[') {  // the Linux console's ESC [ [ letter
    if (after_escape.size() == 2) return SequenceProgress::kIncomplete;
    bool done = after_escape.size() == 3 && is_final(last);
    return done ? SequenceProgress::kComplete : SequenceProgress::kMalformed;
  }
  // "$" also lies in the range of the next test, so it must be caught first or "[3$" would wait
  // for more bytes.
  if (is_final(last) || last == '$') return SequenceProgress::kComplete;  // rxvt ends in $ too
  // Digits, ";" and the other parameter and intermediate bytes keep the sequence open.
  if (last >= 0x20 && last <= 0x3F) return SequenceProgress::kIncomplete;
  return SequenceProgress::kMalformed;
}

// For "[1;5D" DecodeCsi gives Left with Ctrl, and ScanOf turns that into kCtrlLeft. The keyboard's
// constructor also runs the sequences bound in curses through here, so both sources of a key
// agree.
std::string TranslateEscapeSequence(std::string_view after_escape) {
  if (after_escape.empty()) return "";
  Decoded decoded = after_escape[0] == 'O'   ? DecodeSs3(after_escape.substr(1))
                    : after_escape[0] == '[' ? DecodeCsi(after_escape.substr(1))
                                             : Decoded{};
  if (decoded.key == SequenceKey::kNone) return "";
  int scan = ScanOf(decoded.key, decoded.modifier);
  // A key can be decoded and still have no code: "[1;3A" is Alt+Up, whose table entry is -1.
  return scan < 0 ? "" : ExtendedKey(scan);
}

// `modified` matters only for function keys. ReadKey comes here with one when no decodable
// sequence was bound to its code.
std::string TranslateCursesKey(const CursesKey& key, const ModifiedKeyCodes& modified) {
  if (key.function_key) return TranslateFunctionKey(static_cast<int>(key.code), modified);
  return TranslateCharacter(key.code);
}

// Alt scan codes follow the rows of the keyboard and not the alphabet, so a letter's place in its
// row is added to the row's first code: "e" becomes "E", third in the top row, and gives kAltQ +
// 2.
std::string TranslateAltKey(char32_t c) {
  static constexpr char kRows[][11] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static constexpr int kFirstScan[] = {scan_code::kAltQ, scan_code::kAltA, scan_code::kAltZ};
  if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  for (int r = 0; r < 3; ++r) {
    // Rows differ in length; the terminating zero ends each one.
    for (int i = 0; kRows[r][i] != '\0'; ++i) {
      if (static_cast<char32_t>(kRows[r][i]) == c) return ExtendedKey(kFirstScan[r] + i);
    }
  }
  if (c >= '1' && c <= '9') return ExtendedKey(scan_code::kAlt1 + static_cast<int>(c - '1'));
  // Zero sits after 9 on the keyboard, so it cannot be counted from kAlt1 as the digits above are.
  if (c == '0') return ExtendedKey(scan_code::kAlt0);
  return "";
}

}  // namespace trov

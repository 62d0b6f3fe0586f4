#include "platform/terminal/key_translation.h"

#define NCURSES_NOMACROS
#include <curses.h>

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace trov {
namespace {

struct FixedKey {
  int curses_code;
  int scan;
};

// Shifted cursor keys give the plain codes, as the grey keys of an enhanced
// keyboard do; the centre of the keypad gives nothing.
constexpr FixedKey kFixedKeys[] = {
    {KEY_UP, scan_code::kUp},         {KEY_SR, scan_code::kUp},
    {KEY_DOWN, scan_code::kDown},     {KEY_SF, scan_code::kDown},
    {KEY_LEFT, scan_code::kLeft},     {KEY_SLEFT, scan_code::kLeft},
    {KEY_RIGHT, scan_code::kRight},   {KEY_SRIGHT, scan_code::kRight},
    {KEY_HOME, scan_code::kHome},     {KEY_SHOME, scan_code::kHome},
    {KEY_FIND, scan_code::kHome},     {KEY_A1, scan_code::kHome},
    {KEY_END, scan_code::kEnd},       {KEY_SEND, scan_code::kEnd},
    {KEY_SELECT, scan_code::kEnd},    {KEY_C1, scan_code::kEnd},
    {KEY_PPAGE, scan_code::kPageUp},  {KEY_SPREVIOUS, scan_code::kPageUp},
    {KEY_A3, scan_code::kPageUp},     {KEY_NPAGE, scan_code::kPageDown},
    {KEY_SNEXT, scan_code::kPageDown}, {KEY_C3, scan_code::kPageDown},
    {KEY_IC, scan_code::kInsert},     {KEY_SIC, scan_code::kInsert},
    {KEY_DC, scan_code::kDelete},     {KEY_SDC, scan_code::kDelete},
    {KEY_BTAB, 15},
};

// Function keys: curses numbers F13-F24 as the shifted keys, F25-F36 as
// those with Ctrl and F49-F60 as those with Alt.
int FunctionKeyScan(int n) {
  if (n < 1 || n > 60) return -1;
  int key = (n - 1) % 12;  // 0 = F1 ... 11 = F12
  int group = (n - 1) / 12;
  static constexpr int kFirstOfTen[] = {59, 84, 94, -1, 104};
  static constexpr int kElevenTwelve[] = {133, 135, 137, -1, 139};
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
  const std::pair<int, int> kModified[] = {
      {modified.ctrl_left, scan_code::kCtrlLeft}, {modified.ctrl_right, scan_code::kCtrlRight},
      {modified.ctrl_home, 119},                  {modified.ctrl_end, 117},
      {modified.ctrl_page_up, 132},               {modified.ctrl_page_down, 118},
  };
  for (const auto& [curses_code, scan] : kModified) {
    if (curses_code >= 0 && curses_code == code) return ExtendedKey(scan);
  }
  return "";
}

std::string TranslateCharacter(std::uint32_t c) {
  switch (c) {
    case 0:
      return ExtendedKey(3);  // Ctrl+@
    case 10:
    case 13:
      return "\r";
    case 8:
    case 127:
      return "\b";
    default:
      break;
  }
  if (c < 32) return std::string(1, static_cast<char>(c));
  int byte = UnicodeToCp437(static_cast<char32_t>(c));
  if (byte <= 0) return "";
  return std::string(1, static_cast<char>(byte));
}

struct SequenceKey {
  std::string_view after_escape;
  int scan;
};

// What terminals send for keys whose sequences the terminal description may
// not list: both cursor-key modes, the VT220 editing keys, and the Ctrl forms.
constexpr SequenceKey kSequences[] = {
    {"[A", scan_code::kUp},        {"OA", scan_code::kUp},
    {"[B", scan_code::kDown},      {"OB", scan_code::kDown},
    {"[C", scan_code::kRight},     {"OC", scan_code::kRight},
    {"[D", scan_code::kLeft},      {"OD", scan_code::kLeft},
    {"[H", scan_code::kHome},      {"OH", scan_code::kHome},
    {"[1~", scan_code::kHome},     {"[7~", scan_code::kHome},
    {"[F", scan_code::kEnd},       {"OF", scan_code::kEnd},
    {"[4~", scan_code::kEnd},      {"[8~", scan_code::kEnd},
    {"[2~", scan_code::kInsert},   {"[3~", scan_code::kDelete},
    {"[5~", scan_code::kPageUp},   {"[6~", scan_code::kPageDown},
    {"OP", 59},  {"OQ", 60},  {"OR", 61},  {"OS", 62},
    {"[11~", 59}, {"[12~", 60}, {"[13~", 61}, {"[14~", 62}, {"[15~", 63},
    {"[17~", 64}, {"[18~", 65}, {"[19~", 66}, {"[20~", 67}, {"[21~", 68},
    {"[23~", scan_code::kF11},     {"[24~", scan_code::kF12},
    {"[Z", 15},
    {"[1;5D", scan_code::kCtrlLeft}, {"[1;5C", scan_code::kCtrlRight},
    {"[1;5H", 119}, {"[1;5F", 117}, {"[5;5~", 132}, {"[6;5~", 118},
};

}  // namespace

std::string TranslateEscapeSequence(std::string_view after_escape) {
  for (const SequenceKey& k : kSequences) {
    if (k.after_escape == after_escape) return ExtendedKey(k.scan);
  }
  return "";
}

std::string TranslateCursesKey(const CursesKey& key, const ModifiedKeyCodes& modified) {
  if (key.function_key) return TranslateFunctionKey(static_cast<int>(key.code), modified);
  return TranslateCharacter(key.code);
}

std::string TranslateAltKey(char32_t c) {
  static constexpr char kRows[][11] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static constexpr int kFirstScan[] = {16, 30, 44};
  if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; kRows[r][i] != '\0'; ++i) {
      if (static_cast<char32_t>(kRows[r][i]) == c) return ExtendedKey(kFirstScan[r] + i);
    }
  }
  if (c >= '1' && c <= '9') return ExtendedKey(120 + static_cast<int>(c - '1'));
  if (c == '0') return ExtendedKey(129);
  return "";
}

}  // namespace trov

#include "platform/terminal/curses_terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define NCURSES_NOMACROS
#include <curses.h>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/terminal/colour_map.h"

namespace trov {
namespace {

constexpr int kEscapeDelayMs = 50;
// Longest escape sequence that is skipped when curses does not know it.
constexpr int kLongestSequence = 32;
constexpr char kTooSmallMessage[] =
    "trovutil needs a window of at least 80 columns by 25 rows - please make it larger";

bool CharacterSetIsUtf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

// Only the character type: numbers keep the C locale's decimal point.
bool UseUtf8CharacterSet() {
  std::setlocale(LC_CTYPE, "");
  if (CharacterSetIsUtf8()) return true;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (std::setlocale(LC_CTYPE, name) != nullptr && CharacterSetIsUtf8()) return true;
  }
  return false;
}

bool HasCapability(const char* name) {
  char* value = tigetstr(name);
  return value != nullptr && value != reinterpret_cast<char*>(-1);
}

// The code curses gives the key that the terminal description names, or -1.
int DefinedKey(const char* capability) {
  if (!HasCapability(capability)) return -1;
  int code = key_defined(tigetstr(capability));
  return code > 0 ? code : -1;
}

ModifiedKeyCodes LookUpModifiedKeys() {
  ModifiedKeyCodes codes;
  codes.ctrl_left = DefinedKey("kLFT5");
  codes.ctrl_right = DefinedKey("kRIT5");
  codes.ctrl_home = DefinedKey("kHOM5");
  codes.ctrl_end = DefinedKey("kEND5");
  codes.ctrl_page_up = DefinedKey("kPRV5");
  codes.ctrl_page_down = DefinedKey("kNXT5");
  return codes;
}

bool IsSequenceFinal(wint_t c) { return c >= 0x40 && c <= 0x7E; }
bool IsSequenceBody(wint_t c) { return c >= 0x20 && c <= 0x3F; }

}  // namespace

std::unique_ptr<CursesTerminal> CursesTerminal::Start(std::string& error) {
  if (!UseUtf8CharacterSet()) {
    error = "no UTF-8 character set is available (neither the locale's nor C.UTF-8)";
    return nullptr;
  }
  const char* term = std::getenv("TERM");
  SCREEN* curses_screen = newterm(nullptr, stdout, stdin);
  if (curses_screen == nullptr) {
    error = term == nullptr || *term == '\0'
                ? std::string("no terminal type is set (TERM)")
                : "the terminal type \"" + std::string(term) + "\" cannot be used";
    return nullptr;
  }
  set_term(curses_screen);
  if (!HasCapability("cup") || !HasCapability("clear")) {
    endwin();
    delscreen(curses_screen);
    error = "the terminal type \"" + std::string(term ? term : "") +
            "\" cannot place the cursor or clear the screen";
    return nullptr;
  }
  raw();  // Ctrl+C arrives as a key, not as a signal
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  set_escdelay(kEscapeDelayMs);
  curs_set(0);
  if (has_colors()) {
    start_color();
    use_default_colors();
  }
  std::unique_ptr<CursesTerminal> terminal(new CursesTerminal(curses_screen));
  terminal->modified_keys_ = LookUpModifiedKeys();
  terminal->stderr_hold_.Hold();
  return terminal;
}

const char* CursesTerminal::EmergencyReset() { return "\x1b[0m\x1b[?25h\x1b[?1049l\r\n"; }

CursesTerminal::CursesTerminal(SCREEN* curses_screen) : curses_screen_(curses_screen) {}

CursesTerminal::~CursesTerminal() { Restore(); }

void CursesTerminal::Restore() {
  if (restored_) return;
  restored_ = true;
  curs_set(1);
  endwin();
  delscreen(curses_screen_);
  curses_screen_ = nullptr;
  stderr_hold_.Release();
}

bool CursesTerminal::WindowTooSmall() const {
  return getmaxy(stdscr) < Screen::kRows || getmaxx(stdscr) < Screen::kColumns;
}

void CursesTerminal::Present(const Screen& screen) {
  if (restored_) return;
  int rows = getmaxy(stdscr);
  int columns = getmaxx(stdscr);
  bool same_size = rows == drawn_rows_ && columns == drawn_columns_;
  if (WindowTooSmall()) {
    if (!showing_too_small_ || !same_size) ShowTooSmall();
    return;
  }
  if (drawn_ && same_size && screen.generation() == drawn_generation_ &&
      screen.cursor_visible() == drawn_cursor_visible_) {
    return;
  }
  Draw(screen);
}

void CursesTerminal::ShowTooSmall() {
  drawn_ = false;
  showing_too_small_ = true;
  drawn_rows_ = getmaxy(stdscr);
  drawn_columns_ = getmaxx(stdscr);
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
  werase(stdscr);
  // Cut rather than wrapped into the bottom-right cell, which would scroll.
  int room = std::max(0, drawn_rows_ * drawn_columns_ - 1);
  mvwaddnstr(stdscr, 0, 0, kTooSmallMessage, std::min<int>(room, sizeof kTooSmallMessage - 1));
  curs_set(0);
  wrefresh(stdscr);
}

void CursesTerminal::Draw(const Screen& screen) {
  int rows = getmaxy(stdscr);
  int columns = getmaxx(stdscr);
  if (!drawn_ || rows != drawn_rows_ || columns != drawn_columns_) {
    // Whatever lies outside the 80x25 cells: blanks in the terminal's own colours.
    wbkgdset(stdscr, ' ');
    werase(stdscr);
    clearok(stdscr, TRUE);
  }
  int colours = has_colors() ? COLORS : 0;
  for (int r = 1; r <= Screen::kRows; ++r) {
    for (int c = 1; c <= Screen::kColumns; ++c) {
      const Cell& cell = screen.At(r, c);
      CursesColour foreground = ForegroundColour(cell.foreground, colours);
      short pair = colours > 0 ? PairFor(foreground.colour, BackgroundColour(cell.background)) : 0;
      attr_t attributes = foreground.bold ? A_BOLD : A_NORMAL;
      wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.glyph)), L'\0'};
      cchar_t character;
      setcchar(&character, glyph, attributes, pair, nullptr);
      // Adding a character to the window's last cell would scroll; inserting does not.
      if (r == rows && c == columns) {
        mvwins_wch(stdscr, r - 1, c - 1, &character);
      } else {
        mvwadd_wch(stdscr, r - 1, c - 1, &character);
      }
    }
  }
  if (screen.cursor_visible()) {
    int column = std::min(screen.column(), static_cast<int>(Screen::kColumns));
    wmove(stdscr, screen.row() - 1, column - 1);
    curs_set(1);
  } else {
    curs_set(0);
  }
  wrefresh(stdscr);
  drawn_ = true;
  showing_too_small_ = false;
  drawn_generation_ = screen.generation();
  drawn_cursor_visible_ = screen.cursor_visible();
  drawn_rows_ = rows;
  drawn_columns_ = columns;
}

short CursesTerminal::PairFor(short foreground, short background) {
  auto found = pairs_.find({foreground, background});
  if (found != pairs_.end()) return found->second;
  short pair = 0;
  int next = static_cast<int>(pairs_.size()) + 1;
  if (next < COLOR_PAIRS && foreground < COLORS && background < COLORS &&
      init_pair(static_cast<short>(next), foreground, background) == OK) {
    pair = static_cast<short>(next);
  }
  pairs_[{foreground, background}] = pair;
  return pair;
}

std::string CursesTerminal::Poll() {
  if (restored_) return "";
  while (pending_.empty() && ReadKey()) {
  }
  if (WindowTooSmall()) {
    pending_.clear();
    return "";
  }
  if (pending_.empty()) return "";
  std::string key = std::move(pending_.front());
  pending_.pop_front();
  return key;
}

bool CursesTerminal::ReadKey() {
  wint_t c = 0;
  int kind = wget_wch(stdscr, &c);
  if (kind == ERR) return false;
  if (kind == KEY_CODE_YES) {
    // A resize needs nothing here: the next Present sees the new size.
    std::string key = TranslateCursesKey({true, static_cast<std::uint32_t>(c)}, modified_keys_);
    if (!key.empty()) pending_.push_back(std::move(key));
    return true;
  }
  if (c != 27) {
    std::string key = TranslateCursesKey({false, static_cast<std::uint32_t>(c)});
    if (!key.empty()) pending_.push_back(std::move(key));
    return true;
  }
  // Curses waited for the rest of a sequence it knows; what follows at once
  // is a sequence it does not know (read here; "" if unknown to us too), or a
  // key pressed with Alt.
  wint_t next = 0;
  int next_kind = wget_wch(stdscr, &next);
  if (next_kind == OK && (next == '[' || next == 'O')) {
    ReadEscapeSequence(next);
    return true;
  }
  if (next_kind == OK) {
    std::string alt = TranslateAltKey(static_cast<char32_t>(next));
    if (!alt.empty()) {
      pending_.push_back(std::move(alt));
      return true;
    }
    unget_wch(static_cast<wchar_t>(next));
  } else if (next_kind == KEY_CODE_YES) {
    ungetch(static_cast<int>(next));
  }
  pending_.push_back("\x1b");
  return true;
}

void CursesTerminal::ReadEscapeSequence(unsigned introducer) {
  std::string sequence(1, static_cast<char>(introducer));
  for (int i = 0; i < kLongestSequence; ++i) {
    wint_t c = 0;
    int kind = wget_wch(stdscr, &c);
    if (kind == ERR) return;  // cut off: nothing to give
    if (kind == KEY_CODE_YES) {
      ungetch(static_cast<int>(c));
      return;
    }
    bool final = introducer == 'O' || IsSequenceFinal(c);
    if (!final && !IsSequenceBody(c)) {
      unget_wch(static_cast<wchar_t>(c));
      return;
    }
    sequence += static_cast<char>(c);
    if (final) {
      std::string key = TranslateEscapeSequence(sequence);
      if (!key.empty()) pending_.push_back(std::move(key));
      return;
    }
  }
}

void CursesTerminal::WaitForInput(int timeout_ms) {
  if (!restored_) {
    if (!pending_.empty()) return;
    // Curses may already hold bytes it has read, which poll(2) cannot see.
    if (ReadKey()) return;
  }
  pollfd input{fileno(stdin), POLLIN, 0};
  poll(&input, 1, timeout_ms < 0 ? 0 : timeout_ms);
}

}  // namespace trov

#include "platform/terminal/curses_terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define NCURSES_NOMACROS
#include <curses.h>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/signals.h"
#include "platform/terminal/colour_map.h"
#include "platform/terminal/terminal_charset.h"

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

// Codes curses gives keys: KEY_MIN up to the description's own extra ones.
constexpr int kLastKeyCode = 2048;

// Curses numbers the keys after the terminal description, and descriptions
// differ (Ctrl+F1 is rxvt's F23 and xterm's F25; rxvt binds its Ctrl+End to
// "clear to end of line"), so the bytes bound to each code decide the key
// wherever the program's own decoder knows them.
std::map<int, std::string> KeysOfBoundSequences() {
  std::map<int, std::string> keys;
  for (int code = KEY_MIN; code < kLastKeyCode; ++code) {
    for (int i = 0;; ++i) {
      char* bound = keybound(code, i);
      if (bound == nullptr) break;
      std::string sequence(bound);
      std::free(bound);
      if (sequence.size() < 2 || sequence[0] != '\x1b') continue;
      std::string key = TranslateEscapeSequence(std::string_view(sequence).substr(1));
      if (!key.empty()) {
        keys.emplace(code, std::move(key));
        break;
      }
    }
  }
  return keys;
}

// The held wrap after column 80 shows the cursor on column 80.
int CursorColumn(const Screen& screen) {
  return std::min(screen.column(), static_cast<int>(Screen::kColumns));
}

std::string Capability(const char* name) {
  return HasCapability(name) ? std::string(tigetstr(name)) : std::string();
}

std::string Filled(const std::string& capability, int a) {
  const char* out = tiparm(capability.c_str(), a);
  return out ? std::string(out) : std::string();
}

std::string Filled(const std::string& capability, int a, int b) {
  const char* out = tiparm(capability.c_str(), a, b);
  return out ? std::string(out) : std::string();
}

// What the CP437 writer needs, from the description curses has loaded.
TerminalStrings StringsOfTerminal() {
  TerminalStrings strings;
  std::string cup = Capability("cup");
  strings.move = [cup](int row, int column) { return Filled(cup, row, column); };
  strings.clear = Capability("clear");
  strings.reset = Capability("sgr0");
  strings.bold = Capability("bold");
  std::string setaf = Capability("setaf");
  std::string setab = Capability("setab");
  if (!setaf.empty() && !setab.empty()) {
    strings.foreground = [setaf](int colour) { return Filled(setaf, colour); };
    strings.background = [setab](int colour) { return Filled(setab, colour); };
    strings.colours = std::max(0, tigetnum("colors"));
  }
  strings.hide_cursor = Capability("civis");
  strings.show_cursor = Capability("cnorm");
  strings.wrap_off = Capability("rmam");
  strings.wrap_on = Capability("smam");
  strings.insert_one = Capability("ich1");
  if (strings.insert_one.empty() && HasCapability("ich")) {
    strings.insert_one = Filled(Capability("ich"), 1);
  }
  strings.last_cell_scrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  return strings;
}

// The character set the locale names, loading it for the character type.
std::string LocaleCodeset() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) return "";
  return nl_langinfo(CODESET);
}

// A CP437 terminal whose own description is not installed (Debian has none
// for syncterm or ansi-bbs) is driven as ANSI.
constexpr char kFallbackCp437Type[] = "ansi";

}  // namespace

std::unique_ptr<CursesTerminal> CursesTerminal::Start(std::string& error) {
  const char* term = std::getenv("TERM");
  CharacterSet character_set =
      ChooseCharacterSet(term ? term : "", LocaleNameFromEnvironment(), LocaleCodeset());
  if (character_set == CharacterSet::kUtf8 && !UseUtf8CharacterSet()) {
    error = "no UTF-8 character set is available (neither the locale's nor C.UTF-8)";
    return nullptr;
  }
  SCREEN* curses_screen = newterm(nullptr, stdout, stdin);
  if (curses_screen == nullptr && character_set == CharacterSet::kCp437 && term &&
      IsCp437TerminalType(term)) {
    curses_screen = newterm(kFallbackCp437Type, stdout, stdin);
  }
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
  std::unique_ptr<CursesTerminal> terminal(new CursesTerminal(curses_screen, character_set));
  if (character_set == CharacterSet::kCp437) {
    terminal->input_pad_ = newpad(1, 1);
    if (terminal->input_pad_ == nullptr) {
      terminal->Restore();
      error = "curses could not make its input window";
      return nullptr;
    }
    keypad(terminal->input_pad_, TRUE);
    meta(terminal->input_pad_, TRUE);
    nodelay(terminal->input_pad_, TRUE);
    TerminalStrings strings = StringsOfTerminal();
    terminal->hide_cursor_ = strings.hide_cursor;
    terminal->show_cursor_ = strings.show_cursor;
    strings.draws_control_glyphs = term != nullptr && TerminalDrawsControlGlyphs(term);
    terminal->writer_ = std::make_unique<Cp437Writer>(std::move(strings));
    // Sends what curses has queued for the start (the full screen mode) before
    // the writer's first bytes; curses draws nothing after this.
    wrefresh(stdscr);
  } else {
    curs_set(0);
    if (has_colors()) {
      start_color();
      use_default_colors();
    }
  }
  terminal->modified_keys_ = LookUpModifiedKeys();
  terminal->bound_keys_ = KeysOfBoundSequences();
  terminal->stderr_hold_.Hold();
  return terminal;
}

const char* CursesTerminal::EmergencyReset() { return "\x1b[0m\x1b[?25h\x1b[?1049l\r\n"; }

CursesTerminal::CursesTerminal(SCREEN* curses_screen, CharacterSet character_set)
    : curses_screen_(curses_screen), character_set_(character_set) {}

CursesTerminal::~CursesTerminal() { Restore(); }

void CursesTerminal::Restore() {
  if (restored_) return;
  restored_ = true;
  if (writer_) WriteOut(writer_->Leave());
  if (input_pad_ != nullptr) delwin(input_pad_);
  input_pad_ = nullptr;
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
  if (writer_) {
    WriteOut(writer_->Message(kTooSmallMessage, drawn_rows_, drawn_columns_));
    return;
  }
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
  if (writer_) {
    WriteOut(FrameWithCursorPlaced(screen, rows, columns));
  } else {
    DrawWithCurses(screen, rows, columns);
  }
  drawn_ = true;
  showing_too_small_ = false;
  drawn_generation_ = screen.generation();
  drawn_cursor_visible_ = screen.cursor_visible();
  drawn_rows_ = rows;
  drawn_columns_ = columns;
}

std::string CursesTerminal::FrameWithCursorPlaced(const Screen& screen, int rows, int columns) {
  // The writer moves the cursor to its place only for a screen that shows it,
  // and it must make that move itself to know where the cursor stands; so it
  // is given the screen with the cursor shown, which is then hidden again if
  // the program hides it. The writer's notion of what it last sent may then
  // be wrong, so the cursor's state is always sent after its frame.
  Screen shown = screen;
  shown.SetCursorVisible(true);
  std::string out = writer_->Frame(shown, rows, columns);
  out += screen.cursor_visible() ? show_cursor_ : hide_cursor_;
  return out;
}

void CursesTerminal::WriteOut(const std::string& bytes) {
  std::fflush(stdout);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal has gone; reading keys will say so
    done += static_cast<std::size_t>(n);
  }
}

void CursesTerminal::DrawWithCurses(const Screen& screen, int rows, int columns) {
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
  // Placed even while hidden: a terminal that cannot hide it shows it there.
  wmove(stdscr, screen.row() - 1, CursorColumn(screen) - 1);
  curs_set(screen.cursor_visible() ? 1 : 0);
  wrefresh(stdscr);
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

int CursesTerminal::ReadInput(unsigned& c) {
  if (input_pad_ == nullptr) {
    wint_t wide = 0;
    int kind = wget_wch(stdscr, &wide);
    c = static_cast<unsigned>(wide);
    return kind;
  }
  // Byte by byte: a CP437 terminal's characters are its single bytes.
  int code = wgetch(input_pad_);
  if (code == ERR) return ERR;
  if (code >= KEY_MIN) {
    c = static_cast<unsigned>(code);
    return KEY_CODE_YES;
  }
  c = static_cast<unsigned>(Cp437ToUnicode(static_cast<std::uint8_t>(code)));
  if (code < 0x80) c = static_cast<unsigned>(code);  // controls stay controls
  return OK;
}

void CursesTerminal::Unread(int kind, unsigned c) {
  if (kind == KEY_CODE_YES || input_pad_ != nullptr) {
    int code = static_cast<int>(c);
    if (kind == OK && input_pad_ != nullptr && c >= 0x80) code = UnicodeToCp437(c);
    ungetch(code);
  } else {
    unget_wch(static_cast<wchar_t>(c));
  }
}

bool CursesTerminal::ReadKey() {
  unsigned c = 0;
  int kind = ReadInput(c);
  if (kind == ERR) return false;
  if (kind == KEY_CODE_YES) {
    // A resize needs nothing here: the next Present sees the new size.
    auto bound = bound_keys_.find(static_cast<int>(c));
    std::string key = bound != bound_keys_.end() ? bound->second
                                                 : TranslateCursesKey({true, c}, modified_keys_);
    if (!key.empty()) pending_.push_back(std::move(key));
    return true;
  }
  if (c != 27) {
    std::string key = TranslateCursesKey({false, c});
    if (!key.empty()) pending_.push_back(std::move(key));
    return true;
  }
  // Curses waited for the rest of a sequence it knows; what follows at once
  // is a sequence it does not know (read here; "" if unknown to us too), or a
  // key pressed with Alt.
  unsigned next = 0;
  int next_kind = ReadInput(next);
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
  }
  if (next_kind != ERR) Unread(next_kind, next);
  pending_.push_back("\x1b");
  return true;
}

void CursesTerminal::ReadEscapeSequence(unsigned introducer) {
  std::string sequence(1, static_cast<char>(introducer));
  for (int i = 0; i < kLongestSequence; ++i) {
    unsigned c = 0;
    int kind = ReadInput(c);
    if (kind == ERR) return;  // cut off: nothing to give
    if (kind == KEY_CODE_YES || c > 0x7E) {
      Unread(kind, c);
      return;
    }
    sequence += static_cast<char>(c);
    switch (EscapeSequenceProgress(sequence)) {
      case SequenceProgress::kIncomplete:
        continue;
      case SequenceProgress::kComplete: {
        std::string key = TranslateEscapeSequence(sequence);
        if (!key.empty()) pending_.push_back(std::move(key));
        return;
      }
      case SequenceProgress::kMalformed:
        Unread(kind, c);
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
  int ready = poll(&input, 1, timeout_ms < 0 ? 0 : timeout_ms);
  // A terminal closed under a program of its own session sends no SIGHUP;
  // poll then says so at once, and every later wait would return at once too.
  if (ready > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) NoteTerminalLost();
}

}  // namespace trov

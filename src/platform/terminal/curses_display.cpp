#include "platform/terminal/curses_display.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#define NCURSES_NOMACROS
#include <curses.h>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/terminal/colour_map.h"
#include "platform/terminal/curses_capabilities.h"

namespace trov {
namespace {

constexpr char kTooSmallMessage[] =
    "trovutil needs a window of at least 80 columns by 25 rows - please make it larger";

// The held wrap after column 80 shows the cursor on column 80.
int CursorColumn(const Screen& screen) {
  return std::min(screen.column(), static_cast<int>(Screen::kColumns));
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

// Bytes for the terminal, after whatever curses still holds.
void WriteOut(const std::string& bytes) {
  std::fflush(stdout);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal has gone; reading keys will say so
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

CursesDisplay::CursesDisplay(CursesSession& session) : session_(session) {
  if (session.character_set() == CharacterSet::kCp437) {
    TerminalStrings strings = StringsOfTerminal();
    hide_cursor_ = strings.hide_cursor;
    show_cursor_ = strings.show_cursor;
    strings.draws_control_glyphs = TerminalDrawsControlGlyphs(session.type());
    writer_ = std::make_unique<Cp437Writer>(std::move(strings));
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
}

void CursesDisplay::Leave() {
  if (writer_ && !session_.ended()) WriteOut(writer_->Leave());
}

void CursesDisplay::Present(const Screen& screen) {
  if (session_.ended()) return;
  int rows = getmaxy(stdscr);
  int columns = getmaxx(stdscr);
  bool same_size = rows == drawn_rows_ && columns == drawn_columns_;
  if (session_.WindowTooSmall()) {
    if (!showing_too_small_ || !same_size) ShowTooSmall();
    return;
  }
  if (drawn_ && same_size && screen.generation() == drawn_generation_ &&
      screen.cursor_visible() == drawn_cursor_visible_) {
    return;
  }
  Draw(screen);
}

void CursesDisplay::ShowTooSmall() {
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

void CursesDisplay::Draw(const Screen& screen) {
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

std::string CursesDisplay::FrameWithCursorPlaced(const Screen& screen, int rows, int columns) {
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

void CursesDisplay::DrawWithCurses(const Screen& screen, int rows, int columns) {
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
      short pair = 0;
      if (colours > 0) pair = PairFor(foreground.colour, BackgroundColour(cell.background));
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

short CursesDisplay::PairFor(short foreground, short background) {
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

}  // namespace trov

#include "platform/terminal/cp437_writer.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/terminal/colour_map.h"

namespace trov {
namespace {

// Look-alikes for the glyphs of the control codes: the nearest shape that
// code page 437 has outside them, "*" where there is none. The two faces mark
// a player's start and current spot on a level, so they get shapes of their
// own that no letter or line of a level and no other code here shares: a
// hollow theta for the open face, a solid square for the filled one.
constexpr std::array<std::uint8_t, 32> kControlLookAlikes = {
    ' ',  0xE9, 0xFE, '*', '*',  '*', '*',  0xF9,  // blank, faces, suits, bullet
    0xDB, 'o',  0xDB, 'o', '+',  '*', '*',  '*',   // inverse bullets, circles, notes, sun
    '>',  '<',  '|',  '!', 'P',  'S', 0xDC, '|',   // pointers, arrows, pilcrow, section, bar
    '^',  'v',  '>',  '<', 0xC0, '-', '^',  'v',   // arrows, right angle, triangles
};

// What a terminal acts on even when it draws the other control codes: bell,
// backspace, tab, line feed, form feed, carriage return, escape; and NUL,
// which telnet may drop and whose glyph is a blank anyway.
bool IsActedOnControl(std::uint8_t code) {
  switch (code) {
    case 0x00:
    case 0x07:
    case 0x08:
    case 0x09:
    case 0x0A:
    case 0x0C:
    case 0x0D:
    case 0x1B:
      return true;
    default:
      return false;
  }
}

// Look-alikes for 128-159: the letter without its accent, a currency sign as
// its initial.
constexpr std::array<std::uint8_t, 32> kC1LookAlikes = {
    'C', 'u', 'e', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'i', 'i', 'i', 'A', 'A',
    'E', 'a', 'A', 'o', 'o', 'o', 'u', 'u', 'y', 'O', 'U', 'c', 'L', 'Y', 'P', 'f',
};

constexpr int kRows = Screen::kRows;
constexpr int kColumns = Screen::kColumns;

std::size_t IndexOf(int row, int column) {
  return static_cast<std::size_t>(row - 1) * kColumns + static_cast<std::size_t>(column - 1);
}

}  // namespace

std::uint8_t Cp437SafeByte(std::uint8_t glyph, bool draws_control_glyphs) {
  if (glyph < 32) {
    return draws_control_glyphs && !IsActedOnControl(glyph) ? glyph : kControlLookAlikes[glyph];
  }
  if (glyph >= 128 && glyph < 160 && !draws_control_glyphs) return kC1LookAlikes[glyph - 128];
  if (glyph == 127) return '^';  // the house
  if (glyph == 255) return ' ';
  return glyph;
}

Cp437Writer::Cp437Writer(TerminalStrings strings)
    : strings_(std::move(strings)),
      shown_(static_cast<std::size_t>(kRows * kColumns)),
      known_(static_cast<std::size_t>(kRows * kColumns), false) {}

Cp437Writer::Pen Cp437Writer::PenOf(const Cell& cell) const {
  Pen pen;
  CursesColour foreground = ForegroundColour(cell.foreground, strings_.colours);
  pen.bold = foreground.bold;
  if (strings_.foreground && strings_.background && strings_.colours > 0) {
    pen.foreground = foreground.colour;
    pen.background = BackgroundColour(cell.background);
  }
  return pen;
}

void Cp437Writer::UsePen(std::string& out, const Pen& pen) {
  if (pen_known_ && pen == pen_) return;
  out += strings_.reset;
  if (pen.bold) out += strings_.bold;
  if (pen.foreground >= 0) out += strings_.foreground(pen.foreground);
  if (pen.background >= 0) out += strings_.background(pen.background);
  pen_ = pen;
  pen_known_ = true;
}

void Cp437Writer::MoveTo(std::string& out, int row, int column) {
  if (row == at_row_ && column == at_column_) return;
  out += strings_.move(row - 1, column - 1);
  at_row_ = row;
  at_column_ = column;
}

void Cp437Writer::Put(std::string& out, int row, int column, const Cell& cell) {
  MoveTo(out, row, column);
  UsePen(out, PenOf(cell));
  out += static_cast<char>(Cp437SafeByte(cell.glyph, strings_.draws_control_glyphs));
  ++at_column_;
  // Past the window's last column, where the cursor then is differs by terminal.
  if (at_column_ > shown_columns_) at_row_ = at_column_ = 0;
  shown_[IndexOf(row, column)] = cell;
  known_[IndexOf(row, column)] = true;
}

// The window's last cell on a terminal where writing it would scroll: with
// the margins off, or written one cell early and pushed into place by an
// inserted blank. A terminal with neither keeps the cell unwritten.
void Cp437Writer::PutLastCell(std::string& out, const Screen& screen, int row, int column) {
  const Cell& cell = screen.At(row, column);
  if (!strings_.wrap_off.empty() && !strings_.wrap_on.empty()) {
    MoveTo(out, row, column);
    UsePen(out, PenOf(cell));
    out += strings_.wrap_off;
    out += static_cast<char>(Cp437SafeByte(cell.glyph, strings_.draws_control_glyphs));
    out += strings_.wrap_on;
  } else if (!strings_.insert_one.empty() && column > 1) {
    const Cell& before = screen.At(row, column - 1);
    MoveTo(out, row, column - 1);
    UsePen(out, PenOf(cell));
    out += static_cast<char>(Cp437SafeByte(cell.glyph, strings_.draws_control_glyphs));
    out += strings_.move(row - 1, column - 2);
    out += strings_.insert_one;
    UsePen(out, PenOf(before));
    out += static_cast<char>(Cp437SafeByte(before.glyph, strings_.draws_control_glyphs));
    shown_[IndexOf(row, column - 1)] = before;
  } else {
    return;
  }
  at_row_ = at_column_ = 0;
  shown_[IndexOf(row, column)] = cell;
  known_[IndexOf(row, column)] = true;
}

void Cp437Writer::ShowCursor(std::string& out, bool visible) {
  if (cursor_visible_ == static_cast<int>(visible)) return;
  out += visible ? strings_.show_cursor : strings_.hide_cursor;
  cursor_visible_ = visible;
}

std::string Cp437Writer::Frame(const Screen& screen, int rows, int columns) {
  std::string out;
  if (rows != shown_rows_ || columns != shown_columns_) {
    std::fill(known_.begin(), known_.end(), false);
    shown_rows_ = rows;
    shown_columns_ = columns;
  }
  bool afresh = std::none_of(known_.begin(), known_.end(), [](bool k) { return k; });
  int last_row = std::min(rows, kRows);
  int last_column = std::min(columns, kColumns);
  auto changed = [&](int r, int c) {
    return !known_[IndexOf(r, c)] || !(shown_[IndexOf(r, c)] == screen.At(r, c));
  };
  bool any_change = false;
  for (int r = 1; r <= last_row && !any_change; ++r) {
    for (int c = 1; c <= last_column && !any_change; ++c) any_change = changed(r, c);
  }
  // The cursor stays out of sight while cells are written.
  if (any_change) ShowCursor(out, false);
  if (afresh) {
    // Whatever lies outside the 80x25 cells: blanks in the terminal's own colours.
    out += strings_.reset;
    out += strings_.clear;
    pen_known_ = false;
    at_row_ = at_column_ = 1;
  }
  for (int r = 1; r <= last_row; ++r) {
    for (int c = 1; c <= last_column; ++c) {
      if (!changed(r, c)) continue;
      const Cell& cell = screen.At(r, c);
      if (r == rows && c == columns && strings_.last_cell_scrolls) {
        PutLastCell(out, screen, r, c);
      } else {
        Put(out, r, c, cell);
      }
    }
  }
  if (screen.cursor_visible()) {
    MoveTo(out, screen.row(), std::min(screen.column(), kColumns));
    ShowCursor(out, true);
  } else {
    ShowCursor(out, false);
  }
  return out;
}

std::string Cp437Writer::Message(std::string_view text, int rows, int columns) {
  std::string out;
  ShowCursor(out, false);
  out += strings_.reset;
  out += strings_.clear;
  std::size_t room = static_cast<std::size_t>(std::max(0, rows * columns - 1));
  out += text.substr(0, room);
  std::fill(known_.begin(), known_.end(), false);
  pen_known_ = false;
  at_row_ = at_column_ = 0;
  shown_rows_ = rows;
  shown_columns_ = columns;
  return out;
}

std::string Cp437Writer::Leave() {
  std::string out = strings_.reset;
  pen_known_ = false;
  cursor_visible_ = -1;
  ShowCursor(out, true);
  return out;
}

}  // namespace trov

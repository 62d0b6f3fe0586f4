#pragma once
// The screen written to a code page 437 terminal: cursor moves, colours and
// the CP437 bytes themselves, which curses in a UTF-8 locale cannot send. Only
// what changed since the last frame is written.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.h"

namespace trov {

// What the writer needs of the terminal description, "" or empty where the
// terminal has none.
struct TerminalStrings {
  std::function<std::string(int row, int column)> move;  // 0-based, like cup
  std::string clear;                                     // whole screen, cursor home
  std::string reset;                                     // attributes off
  std::string bold;
  std::function<std::string(int colour)> foreground;  // empty: no colours
  std::function<std::string(int colour)> background;
  int colours = 0;
  std::string hide_cursor;
  std::string show_cursor;
  std::string wrap_off;    // rmam
  std::string wrap_on;     // smam
  std::string insert_one;  // ich1
  // Writing the window's last cell scrolls it (auto margins without the
  // newline glitch).
  bool last_cell_scrolls = false;
  // The terminal draws bytes 128-159, and the control codes it does not act
  // on, as glyphs.
  bool draws_control_glyphs = false;
};

// The byte sent for a glyph. Codes 0-31 and 127 are controls to most
// terminals, so they go as a look-alike byte; 255 (and 0) as a blank, since
// 255 is a blank glyph and would be taken for telnet's IAC on the way. Codes
// 128-159 (accented letters and currency signs) go as look-alikes too: to a
// terminal that acts on 8-bit controls they are C1 codes. A terminal that
// draws control glyphs gets codes 1-31 and 128-159 as they are, except those
// it acts on (bell, backspace, tab, line feed, form feed, carriage return,
// escape). The smileys 1 and 2, the player's marks, have look-alikes that no
// other code shares, outside the letters and line characters of a level.
std::uint8_t Cp437SafeByte(std::uint8_t glyph, bool draws_control_glyphs);

class Cp437Writer {
 public:
  explicit Cp437Writer(TerminalStrings strings);

  // The bytes that bring a window of `rows` by `columns` from what was written
  // last to `screen`: every cell afresh the first time and after a change of
  // size or a Message, otherwise only the cells that changed.
  std::string Frame(const Screen& screen, int rows, int columns);
  // The window cleared and `text` (ASCII) at its top, cut before the last cell.
  std::string Message(std::string_view text, int rows, int columns);
  // Attributes off and the cursor shown, as the terminal is handed back.
  std::string Leave();

 private:
  struct Pen {
    int foreground = -1;
    bool bold = false;
    int background = -1;
    bool operator==(const Pen&) const = default;
  };
  Pen PenOf(const Cell& cell) const;
  void UsePen(std::string& out, const Pen& pen);
  void Put(std::string& out, int row, int column, const Cell& cell);
  void PutLastCell(std::string& out, const Screen& screen, int row, int column);
  void MoveTo(std::string& out, int row, int column);
  void ShowCursor(std::string& out, bool visible);

  TerminalStrings strings_;
  std::vector<Cell> shown_;  // rows 1-25 by columns 1-80, as last written
  std::vector<bool> known_;  // false where the terminal's cell is not known
  int shown_rows_ = 0;
  int shown_columns_ = 0;
  bool pen_known_ = false;
  Pen pen_;
  // The terminal's cursor, 1-based; 0 when not known (after the last column).
  int at_row_ = 0;
  int at_column_ = 0;
  int cursor_visible_ = -1;  // -1 = not known
};

}  // namespace trov

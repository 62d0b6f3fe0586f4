#pragma once
// A small terminal for tests: takes the bytes a program sends to an ANSI or
// xterm-like terminal and keeps the cells they leave, with their colours.
// What it does not understand (an unknown sequence, a raw control byte, bytes
// that are not UTF-8 where UTF-8 is expected) is noted in `errors`, so a test
// learns of bytes a real terminal would misread.

#include <string>
#include <string_view>
#include <vector>

namespace trov {

struct AnsiCell {
  char32_t glyph = U' ';
  int foreground = -1;  // -1: the terminal's own; else 0-255 as in SGR
  int background = -1;
  bool bold = false;
  bool operator==(const AnsiCell&) const = default;
};

class AnsiScreen {
 public:
  // kCp437Bbs: code page 437 on a BBS terminal, which draws the glyphs of the
  // control codes other than bell, backspace, tab, line feed, form feed,
  // carriage return and escape.
  enum class Bytes { kUtf8, kCp437, kCp437Bbs };
  // `wraps_at_once`: writing the last column moves to the next row at once
  // (auto margins without the newline glitch); otherwise the wrap waits for
  // the next character, as on xterm.
  AnsiScreen(int rows, int columns, Bytes bytes, bool wraps_at_once);

  void Feed(std::string_view bytes);

  // 1-based. The alternate screen as it was when the program left it, if it
  // used one, else the screen.
  const AnsiCell& At(int row, int column) const;
  // Row `row` (1-based) of At as UTF-8, trailing blanks dropped.
  std::string RowText(int row) const;

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  int scrolls() const { return scrolls_; }
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  bool cursor_visible() const { return cursor_visible_; }
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  using Grid = std::vector<AnsiCell>;
  AnsiCell& Cell(int row, int column);
  void Print(char32_t glyph);
  void LineFeed();
  void Csi(std::string_view parameters, char final);
  void Sgr(const std::vector<int>& values);
  void Error(std::string what);
  AnsiCell Blank() const;

  int rows_;
  int columns_;
  Bytes bytes_;
  bool wraps_at_once_;
  Grid grid_;
  Grid saved_main_;
  Grid left_alternate_;
  bool alternate_ = false;
  bool used_alternate_ = false;
  int row_ = 1;
  int column_ = 1;
  bool wrap_pending_ = false;
  bool cursor_visible_ = true;
  bool autowrap_ = true;
  bool insert_ = false;
  AnsiCell pen_;
  char32_t last_glyph_ = U' ';
  int scrolls_ = 0;
  std::vector<std::string> errors_;
  // Parser state between Feed calls.
  std::string pending_;
};

}  // namespace trov

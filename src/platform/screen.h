#pragma once
// The 80x25 colour text screen as the program sees it: CP437 cells with their
// colours, a cursor, and the print rules of the old runtime (an item that does
// not fit the rest of the row starts on the next one; a character written into
// column 80 holds the cursor there; a line end on row 25 scrolls all 25 rows).

#include <array>
#include <cstdint>
#include <string_view>

namespace trov {

struct Cell {
  std::uint8_t glyph = ' ';
  std::uint8_t foreground = 7;  // 0-15
  std::uint8_t background = 0;  // 0-7
  bool operator==(const Cell&) const = default;
};

// Told of what is written, so a backend without a screen can turn it into lines.
class ScreenObserver {
 public:
  virtual ~ScreenObserver() = default;
  virtual void CellWritten(int row, int column) = 0;
  virtual void LineEnded(int row) = 0;  // the row the line end left
  virtual void CursorMoved(int row, int column) = 0;
  virtual void Cleared() = 0;
  virtual void Scrolled() = 0;  // rows moved up by one
};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  Screen();

  void SetColor(int foreground, int background);
  int foreground() const { return foreground_; }
  int background() const { return background_; }

  // Blanks in the current colours, cursor to row 1, column 1.
  void Clear();
  // 1-based; a value outside the screen is error 5.
  void Locate(int row, int column);
  // One printed item: the fit rule, then every byte drawn as its glyph.
  void Print(std::string_view text);
  // Print, then a line end.
  void PrintLine(std::string_view text = {});
  // Locate, then Print; the fit rule can still move a long item to the next row.
  void PrintAt(int row, int column, std::string_view text);
  // Locate, then PrintLine.
  void PrintLineAt(int row, int column, std::string_view text);
  void LineEnd();
  // Bytes drawn one by one with no fit rule, as typed characters are echoed.
  void Put(std::string_view text);
  // Cursor one column left; from column 1 to column 80 of the row above,
  // except on row 1.
  void CursorLeft();

  int row() const { return row_; }
  // The column the next character goes to (81 while a wrap is held).
  int column() const { return held_wrap_ ? kColumns + 1 : column_; }

  const Cell& At(int row, int column) const;
  // The character code at a cell, as the platform's read-back gives it.
  std::uint8_t GlyphAt(int row, int column) const { return At(row, column).glyph; }
  // Row `row` as its 80 bytes.
  std::string_view RowText(int row) const;

  bool cursor_visible() const { return cursor_visible_; }
  void SetCursorVisible(bool visible) { cursor_visible_ = visible; }

  // Bumped on every change, so a display can skip an unchanged screen.
  std::uint64_t generation() const { return generation_; }

  void SetObserver(ScreenObserver* observer) { observer_ = observer; }

 private:
  void WriteGlyph(std::uint8_t glyph);
  void AdvanceLine();
  void ScrollUp();
  void Touch() { ++generation_; }

  std::array<std::array<Cell, kColumns>, kRows> cells_{};
  std::array<std::array<char, kColumns>, kRows> text_{};
  int row_ = 1;
  int column_ = 1;
  bool held_wrap_ = false;
  int foreground_ = 7;
  int background_ = 0;
  bool cursor_visible_ = false;
  std::uint64_t generation_ = 0;
  ScreenObserver* observer_ = nullptr;
};

}  // namespace trov

/*
 * Keeps a text screen in memory as coloured cells and a matching plain-text copy of each row, with
 * a cursor counted from 1. Print may first move to a new row, then Put hands the bytes one by one
 * to WriteGlyph. Filling the last column only holds the wrap until the next glyph, so a full
 * bottom row does not scroll by itself.
 */
#include "platform/screen.h"

#include "platform/failure.h"

namespace trov {

Screen::Screen() { Clear(); }

void Screen::SetColor(int foreground, int background) {
  // Both are checked before either is set, so a refused call leaves the colours as they were.
  if (foreground < 0 || foreground > 15 || background < 0 || background > 7) {
    Raise(error_code::kIllegalFunctionCall);
  }
  foreground_ = foreground;
  background_ = background;
}

void Screen::Clear() {
  Cell blank{' ', static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)};
  for (int r = 0; r < kRows; ++r) {
    cells_[r].fill(blank);
    text_[r].fill(' ');
  }
  row_ = 1;
  column_ = 1;
  held_wrap_ = false;
  Touch();
  if (observer_) observer_->Cleared();
}

void Screen::Locate(int row, int column) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) {
    Raise(error_code::kIllegalFunctionCall);
  }
  row_ = row;
  column_ = column;
  held_wrap_ = false;
  Touch();
  if (observer_) observer_->CursorMoved(row_, column_);
}

void Screen::Print(std::string_view text) {
  // A held wrap counts as one past the last column, so any text but an empty one moves on. On 80
  // columns, 5 bytes at column 76 fit (75 + 5 = 80); at 77 they start the next row.
  int start = held_wrap_ ? kColumns + 1 : column_;
  int length = static_cast<int>(text.size());
  // An item longer than a whole row just wraps; a shorter one that would not
  // fit the rest of this row starts on the next.
  if (start != 1 && length <= kColumns && start - 1 + length > kColumns) LineEnd();
  Put(text);
}

void Screen::PrintLine(std::string_view text) {
  Print(text);
  LineEnd();
}

void Screen::PrintAt(int row, int column, std::string_view text) {
  Locate(row, column);
  Print(text);
}

void Screen::PrintLineAt(int row, int column, std::string_view text) {
  Locate(row, column);
  PrintLine(text);
}

void Screen::Put(std::string_view text) {
  for (char c : text) WriteGlyph(static_cast<std::uint8_t>(c));
}

void Screen::LineEnd() {
  int left = row_;
  held_wrap_ = false;
  // Told before the advance, while the ended row still has its number and text.
  if (observer_) observer_->LineEnded(left);
  AdvanceLine();
  Touch();
}

void Screen::CursorLeft() {
  // The cursor is stored on the last column but stands past it, so dropping the hold is the whole
  // step.
  if (held_wrap_) {
    held_wrap_ = false;
  } else if (column_ > 1) {
    --column_;
  } else if (row_ > 1) {
    --row_;
    column_ = kColumns;
  }
  Touch();
  if (observer_) observer_->CursorMoved(row_, column_);
}

const Cell& Screen::At(int row, int column) const {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) {
    Raise(error_code::kIllegalFunctionCall);
  }
  return cells_[row - 1][column - 1];
}

// The view points into the row's own storage: copy it to keep the text past later writes.
std::string_view Screen::RowText(int row) const {
  if (row < 1 || row > kRows) Raise(error_code::kIllegalFunctionCall);
  return std::string_view(text_[row - 1].data(), kColumns);
}

void Screen::WriteGlyph(std::uint8_t glyph) {
  if (held_wrap_) {
    held_wrap_ = false;
    // No LineEnded here: the observer learns of the wrap from the next cell's row, or from
    // Scrolled.
    AdvanceLine();
  }
  cells_[row_ - 1][column_ - 1] =
      Cell{glyph, static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)};
  text_[row_ - 1][column_ - 1] = static_cast<char>(glyph);
  if (observer_) observer_->CellWritten(row_, column_);
  if (column_ == kColumns) {
    held_wrap_ = true;
  } else {
    ++column_;
  }
  Touch();
}

void Screen::AdvanceLine() {
  column_ = 1;
  if (row_ == kRows) {
    ScrollUp();
  } else {
    ++row_;
  }
}

void Screen::ScrollUp() {
  for (int r = 1; r < kRows; ++r) {
    cells_[r - 1] = cells_[r];
    text_[r - 1] = text_[r];
  }
  Cell blank{' ', static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)};
  cells_[kRows - 1].fill(blank);
  text_[kRows - 1].fill(' ');
  if (observer_) observer_->Scrolled();
}

}  // namespace trov

/*
 * Emulates a terminal in memory, so that what a program sends can be read back as cells. Feed
 * splits the bytes into control bytes, escape sequences and characters; Csi carries out the
 * sequences, Sgr changes the pen, and Print draws with that pen at the cursor. An incomplete
 * sequence stays in pending_, so output may arrive cut at any byte. Rows and columns count from 1.
 * Unknown control bytes, broken UTF-8 and unhandled colour codes are noted through Error.
 */
#include "platform/terminal/ansi_screen.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp437.h"

namespace trov {
namespace {

// Makes bytes readable in error messages: printable ASCII stays, and the rest become a backslash
// and two hex digits, so ESC is \1B. The buffer holds just those three characters and the NUL.
std::string Hex(std::string_view bytes) {
  std::string out;
  char buffer[4];
  for (unsigned char b : bytes) {
    if (b >= 0x20 && b < 0x7F) {
      out += static_cast<char>(b);
    } else {
      std::snprintf(buffer, sizeof buffer, "\\%02X", b);
      out += buffer;
    }
  }
  return out;
}

// Numbers separated by ";"; an empty one is -1 (the default).
std::vector<int> Numbers(std::string_view text) {
  // "1;;5" gives 1, -1, 5. Empty text gives an empty list rather than one -1, and characters that
  // are neither digits nor ";" are skipped.
  std::vector<int> values;
  if (text.empty()) return values;
  int value = -1;
  for (char c : text) {
    if (c == ';') {
      values.push_back(value);
      value = -1;
    } else if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
    }
  }
  values.push_back(value);
  return values;
}

// The fallback stands in for a missing or empty number only. A 0 that was sent stays 0, so callers
// that need at least 1 must clamp.
int Get(const std::vector<int>& values, std::size_t i, int fallback) {
  return i < values.size() && values[i] >= 0 ? values[i] : fallback;
}

}  // namespace

AnsiScreen::AnsiScreen(int rows, int columns, Bytes bytes, bool wraps_at_once)
    : rows_(rows),
      columns_(columns),
      bytes_(bytes),
      wraps_at_once_(wraps_at_once),
      grid_(static_cast<std::size_t>(rows * columns)) {}

// Rows lie one after another: with 80 columns, row 2, column 3 is index 82. Nothing is checked
// here, so the place must already be on the grid.
AnsiCell& AnsiScreen::Cell(int row, int column) {
  return grid_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
}

const AnsiCell& AnsiScreen::At(int row, int column) const {
  // Once the program has left the alternate screen, this reads the copy made on leaving. The live
  // grid then holds the restored main screen, without what was drawn on the alternate one.
  const Grid& grid = used_alternate_ && !alternate_ ? left_alternate_ : grid_;
  return grid[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
}

std::string AnsiScreen::RowText(int row) const {
  std::string out;
  for (int c = 1; c <= columns_; ++c) AppendUtf8(out, At(row, c).glyph);
  // For a row of blanks the search gives npos; adding 1 wraps to 0 and the whole string is erased.
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

AnsiCell AnsiScreen::Blank() const {
  AnsiCell blank;
  blank.background = pen_.background;  // erasing takes the background in use
  return blank;
}

void AnsiScreen::Error(std::string what) {
  if (errors_.size() < 20) errors_.push_back(std::move(what));
}

void AnsiScreen::LineFeed() {
  if (row_ < rows_) {
    ++row_;
    return;
  }
  // On the last row the cursor stays and the grid moves: the top row goes and a blank one is
  // added, so the grid keeps its size. The column is left alone.
  ++scrolls_;
  grid_.erase(grid_.begin(), grid_.begin() + columns_);
  grid_.insert(grid_.end(), static_cast<std::size_t>(columns_), Blank());
}

void AnsiScreen::Print(char32_t glyph) {
  // A held wrap is carried out before drawing. It may scroll the grid, so the reference to the
  // cell is taken only afterwards.
  if (wrap_pending_ && autowrap_) {
    column_ = 1;
    LineFeed();
  }
  wrap_pending_ = false;
  if (insert_) {
    // Copies from the right edge inwards so that each cell is read before it is overwritten. The
    // last cell of the row is lost.
    for (int c = columns_; c > column_; --c) Cell(row_, c) = Cell(row_, c - 1);
  }
  AnsiCell& cell = Cell(row_, column_);
  cell = pen_;
  cell.glyph = glyph;
  last_glyph_ = glyph;
  if (column_ < columns_) {
    ++column_;
  } else if (autowrap_) {
    // Here lies the difference between the two kinds of terminal: after a full row, a line feed
    // moves down a second time if the wrap was made at once, but only once if it was held. Without
    // autowrap the cursor stays in the last column and further glyphs overwrite it.
    if (wraps_at_once_) {
      column_ = 1;
      LineFeed();
    } else {
      wrap_pending_ = true;
    }
  }
}

void AnsiScreen::Feed(std::string_view bytes) {
  pending_.append(bytes);
  // This views pending_ itself, so pending_ must not change inside the loop. Each break leaves i
  // at the start of an unfinished sequence, and the erase at the end keeps it for the next call.
  std::string_view in = pending_;
  std::size_t i = 0;
  while (i < in.size()) {
    unsigned char b = static_cast<unsigned char>(in[i]);
    if (b == 0x1B) {
      if (i + 1 >= in.size()) break;
      char next = in[i + 1];
      if (next == '[') {
        std::size_t end = i + 2;
        while (end < in.size() && !(in[end] >= 0x40 && in[end] <= 0x7E)) ++end;
        if (end >= in.size()) break;
        // For ESC [ 12;5H the parameters are "12;5" and the final byte is H.
        Csi(in.substr(i + 2, end - i - 2), in[end]);
        i = end + 1;
      } else if (next == '(' || next == ')' || next == '*' || next == '+') {
        if (i + 2 >= in.size()) break;
        i += 3;  // a character set chosen: all are drawn alike here
      } else if (next == '=' || next == '>' || next == '7' || next == '8') {
        i += 2;  // keypad modes; saving the cursor is not used by what is tested
      } else {
        Error("ESC " + Hex(in.substr(i + 1, 1)));
        i += 2;
      }
      continue;
    }
    // In this mode most control bytes are drawn as glyphs, 0x0E among them. NUL, bell, backspace,
    // tab, line feed, form feed and carriage return are not, and ESC was dealt with above.
    bool drawn_control = bytes_ == Bytes::kCp437Bbs && b > 0 && b < 0x20 && b != 0x07 &&
                         b != 0x08 && b != 0x09 && b != 0x0A && b != 0x0C && b != 0x0D;
    if ((b < 0x20 || b == 0x7F) && !drawn_control) {
      switch (b) {
        case '\r':
          column_ = 1;
          wrap_pending_ = false;
          break;
        case '\n':
          // Moves down only; a carriage return must be sent as well to reach column 1.
          LineFeed();
          wrap_pending_ = false;
          break;
        case '\b':
          column_ = std::max(1, column_ - 1);
          wrap_pending_ = false;
          break;
        case 0x07:
        case 0x0E:
        case 0x0F:
          break;  // bell, shift out and in
        default:
          Error("control byte " + Hex(in.substr(i, 1)));
          break;
      }
      ++i;
      continue;
    }
    if (bytes_ != Bytes::kUtf8 || b < 0x80) {
      Print(b < 0x80 && !drawn_control ? static_cast<char32_t>(b) : Cp437ToUnicode(b));
      ++i;
      continue;
    }
    // UTF-8
    int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    // Bytes from 0x80 to 0xBF can only continue a character, and those from 0xF8 up start none.
    if (length == 0 || b >= 0xF8) {
      Error("not UTF-8: " + Hex(in.substr(i, 1)));
      ++i;
      continue;
    }
    if (i + static_cast<std::size_t>(length) > in.size()) break;
    // The mask keeps the lead byte's data bits, 0x0F for a length of three. E2 96 88 gives 2, 0x16
    // and 0x08, which join to U+2588.
    char32_t glyph = b & (0x7F >> length);
    bool valid = true;
    for (int k = 1; k < length; ++k) {
      unsigned char more = static_cast<unsigned char>(in[i + static_cast<std::size_t>(k)]);
      if ((more & 0xC0) != 0x80) valid = false;
      glyph = (glyph << 6) | (more & 0x3F);
    }
    if (!valid) {
      Error("not UTF-8: " + Hex(in.substr(i, static_cast<std::size_t>(length))));
      // Skips the lead byte only, so a good character among the bytes after it is still read.
      ++i;
      continue;
    }
    Print(glyph);
    i += static_cast<std::size_t>(length);
  }
  pending_.erase(0, i);
}

void AnsiScreen::Csi(std::string_view parameters, char final) {
  char marker = parameters.empty() ? '\0' : parameters[0];
  if (marker == '>' || marker == '=' || marker == '<') return;  // keyboard and reports
  // A colour change keeps a held wrap, so the next glyph still goes to the next row; other
  // sequences that get this far cancel it.
  if (final != 'm') wrap_pending_ = false;
  if (marker == '?') {
    if (final == 'c') return;  // the Linux console's cursor shape
    if (final != 'h' && final != 'l') {
      Error("CSI " + std::string(parameters) + final);
      return;
    }
    bool set = final == 'h';
    for (int mode : Numbers(parameters.substr(1))) {
      if (mode == 7) autowrap_ = set;
      if (mode == 25) cursor_visible_ = set;
      if (mode == 47 || mode == 1047 || mode == 1049) {
        // Entering twice must not save again, or the alternate screen would replace the saved main
        // one.
        if (set && !alternate_) {
          saved_main_ = grid_;
          grid_.assign(grid_.size(), AnsiCell{});
          alternate_ = used_alternate_ = true;
        } else if (!set && alternate_) {
          // The alternate screen has to be copied before the main one is put back over it, since
          // At reads that copy.
          left_alternate_ = grid_;
          grid_ = saved_main_;
          alternate_ = false;
        }
      }
    }
    return;
  }
  std::vector<int> values = Numbers(parameters);
  int n = Get(values, 0, 1);
  auto clamp_row = [this](int r) { return std::clamp(r, 1, rows_); };
  auto clamp_column = [this](int c) { return std::clamp(c, 1, columns_); };
  switch (final) {
    case 'H':
    case 'f':
      row_ = clamp_row(Get(values, 0, 1));
      column_ = clamp_column(Get(values, 1, 1));
      break;
    case 'A':
      row_ = clamp_row(row_ - n);
      break;
    case 'B':
      row_ = clamp_row(row_ + n);
      break;
    case 'C':
      column_ = clamp_column(column_ + n);
      break;
    case 'D':
      column_ = clamp_column(column_ - n);
      break;
    case 'G':
    case '`':
      column_ = clamp_column(n);
      break;
    case 'd':
      row_ = clamp_row(n);
      break;
    case 'J': {
      int mode = Get(values, 0, 0);
      // Cell indices from 0, with the end left out. At row 2, column 3 of 80 columns, mode 0
      // clears from index 82 and mode 1 clears up to and including 82; other modes clear
      // everything.
      int from = mode == 0 ? (row_ - 1) * columns_ + column_ - 1 : 0;
      int to = mode == 1 ? (row_ - 1) * columns_ + column_ : rows_ * columns_;
      for (int k = from; k < to; ++k) grid_[static_cast<std::size_t>(k)] = Blank();
      break;
    }
    case 'K': {
      int mode = Get(values, 0, 0);
      int from = mode == 0 ? column_ : 1;
      int to = mode == 1 ? column_ : columns_;
      for (int c = from; c <= to; ++c) Cell(row_, c) = Blank();
      break;
    }
    case 'X':
      for (int c = column_; c < column_ + n && c <= columns_; ++c) Cell(row_, c) = Blank();
      break;
    case 'b':
      // Goes through Print, so the repeats use the current pen and wrap like sent characters.
      for (int k = 0; k < n; ++k) Print(last_glyph_);
      break;
    case '@':
      for (int k = 0; k < n; ++k) {
        for (int c = columns_; c > column_; --c) Cell(row_, c) = Cell(row_, c - 1);
        Cell(row_, column_) = Blank();
      }
      break;
    case 'P':
      for (int k = 0; k < n; ++k) {
        // Closes the gap from the left, the reverse of inserting, so each cell is read before it
        // is replaced.
        for (int c = column_; c < columns_; ++c) Cell(row_, c) = Cell(row_, c + 1);
        Cell(row_, columns_) = Blank();
      }
      break;
    case 'm':
      Sgr(values);
      break;
    case 'h':
    case 'l':
      for (int mode : values) {
        if (mode == 4) insert_ = final == 'h';
      }
      break;
    case 't':
      break;  // window title stack
    case 'r':
      // Only the cursor's move home is modelled; the margins are not stored, and LineFeed scrolls
      // the whole grid.
      row_ = column_ = 1;
      break;
    default:
      Error("CSI " + std::string(parameters) + final);
      break;
  }
}

void AnsiScreen::Sgr(const std::vector<int>& values) {
  if (values.empty()) {
    pen_ = AnsiCell{};
    return;
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    // An empty number counts as 0, so ";1" resets the pen and then sets bold.
    int v = values[i] < 0 ? 0 : values[i];
    if (v == 0) {
      pen_ = AnsiCell{};
    } else if (v == 1) {
      pen_.bold = true;
    } else if (v == 22) {
      pen_.bold = false;
    } else if (v >= 30 && v <= 37) {
      pen_.foreground = v - 30;
    } else if (v >= 90 && v <= 97) {
      // Bright colours follow the first eight: 94 becomes 12.
      pen_.foreground = v - 90 + 8;
    } else if (v == 39) {
      pen_.foreground = -1;
    } else if (v >= 40 && v <= 47) {
      pen_.background = v - 40;
    } else if (v >= 100 && v <= 107) {
      pen_.background = v - 100 + 8;
    } else if (v == 49) {
      pen_.background = -1;
    } else if ((v == 38 || v == 48) && Get(values, i + 1, 0) == 5) {
      int colour = Get(values, i + 2, 0);
      (v == 38 ? pen_.foreground : pen_.background) = colour;
      // Steps over the 5 and the colour number, which would otherwise be read as codes: in 38;5;1
      // the last number would turn on bold.
      i += 2;
    } else if (v == 10) {
      // the ANSI terminals' primary font: what the program draws with
    } else {
      Error("SGR " + std::to_string(v));
    }
  }
}

}  // namespace trov

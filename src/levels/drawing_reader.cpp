/*
 * Turns the bytes of a drawing file into code page 437 lines and sets those lines inside a framed
 * grid. SplitDrawing decides the line end and the encoding once for the whole text, then cuts it.
 * PlaceDrawing takes the cut lines and hands them one by one to PlaceDrawingLine, which overwrites
 * cells in place, so the grid must already have its full width from FramedGrid. Rows and columns
 * count from 1 here, as on the screen, and one is taken off only where a string or the grid is
 * indexed.
 */
#include "levels/drawing_reader.h"

#include <algorithm>

#include "console/number_text.h"
#include "platform/cp437.h"
#include "platform/failure.h"

namespace trov {
namespace {

constexpr int kCarriageReturn = 13;
constexpr int kLineFeed = 10;
constexpr char kEndOfText = 26;

// Nothing checks the range: row and column must be at least 1, as a 0 would wrap to a huge index.
char& CellAt(LevelGrid& grid, int row, int column) {
  return grid[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
}

}  // namespace

std::string DrawingFileName(float level) {
  std::string digits = NumberText(level);
  // NumberText may put a blank before the digits, which would become part of the file name: " 5"
  // has to give TrovData\Trov5.
  if (!digits.empty() && digits[0] == ' ') digits.erase(0, 1);
  return "TrovData\\Trov" + digits;
}

LevelGrid FramedGrid() {
  LevelGrid grid;
  grid.fill(std::string(kGridColumns, ' '));
  std::string across(kDrawingLineWidth, frame::kHorizontal);
  // One blank, a corner, 62 horizontals and a corner make 65 characters, the same width as the
  // blank rows.
  grid[1] = std::string(" ") + frame::kTopLeft + across + frame::kTopRight;
  grid[kGridRows - 1] = std::string(" ") + frame::kBottomLeft + across + frame::kBottomRight;
  for (int row = kFirstDrawingRow; row <= kLastDrawingRow; ++row) {
    CellAt(grid, row, 2) = frame::kVertical;
    CellAt(grid, row, kGridColumns) = frame::kVertical;
  }
  return grid;
}

namespace {

// Code page 437 for one line of UTF-8 text; a character the code page lacks
// is a blank.
std::string LineFromUtf8(std::string_view utf8, int& blanked) {
  std::string line;
  // SplitDrawing calls this only after the whole text has decoded. Lines are cut at CR or LF,
  // which never occur inside a longer UTF-8 sequence, so each piece decodes too.
  for (char32_t c : Utf8ToUnicode(utf8).value_or(std::u32string())) {
    int byte = c < 0x80 ? static_cast<int>(c) : UnicodeToCp437(c);
    if (byte < 0) {
      ++blanked;
      byte = ' ';
    }
    line += static_cast<char>(byte);
  }
  return line;
}

bool HoldsHighCharacters(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) > 127; });
}

}  // namespace

DrawingText SplitDrawing(std::string_view bytes, size_t max_lines) {
  std::string_view text = bytes.substr(0, bytes.find(kEndOfText));
  bool has_cr = text.find(static_cast<char>(kCarriageReturn)) != std::string_view::npos;
  // Plain ASCII is the same in both encodings and does not count as UTF-8. High bytes that do not
  // decode are kept as code page 437.
  bool utf8 = HoldsHighCharacters(text) && Utf8ToUnicode(text).has_value();
  DrawingText out;
  out.utf8 = utf8;
  out.cr_line_ends = has_cr;
  // A text with neither CR nor LF stays kDos and comes out as a single line.
  bool lf_ends = !has_cr && text.find(static_cast<char>(kLineFeed)) != std::string_view::npos;
  if (utf8 || lf_ends) out.form = DrawingForm::kLinux;
  const char line_end = static_cast<char>(has_cr ? kCarriageReturn : kLineFeed);

  size_t at = 0;
  while (out.lines.size() < max_lines && at < text.size()) {
    size_t end = text.find(line_end, at);
    std::string_view raw = text.substr(at, end == std::string_view::npos ? end : end - at);
    at = end == std::string_view::npos ? text.size() : end + 1;
    std::string line;
    for (char c : raw) {
      // With CR LF ends the LF stands at the start of the next piece: "A", CR, LF, "B" is cut into
      // "A" and LF "B", and dropping the LF leaves "B".
      if (c != static_cast<char>(kLineFeed)) line += c;
    }
    // Line feeds alone after the last CR make no line.
    if (end == std::string_view::npos && line.empty()) break;
    out.lines.push_back(utf8 ? LineFromUtf8(line, out.blanked) : line);
  }
  if (out.lines.size() == max_lines) {
    // The LF of the last line's CR LF belongs to that line.
    while (has_cr && at < text.size() && text[at] == static_cast<char>(kLineFeed)) ++at;
    // Taken from `bytes`, not `text`, so a byte 26 and what follows it are kept. The offset fits
    // both, as `text` is the front part of `bytes`.
    out.rest = std::string(bytes.substr(at));
  }
  return out;
}

std::string ReadDrawingBytes(Files& files, std::string_view dos_name) {
  // Text input, so that a drawing the sysop may only read still converts.
  int number = files.FreeFile();
  files.OpenInput(number, dos_name);
  // Set before the loop, so that an oversized file is refused before its bytes are gathered.
  files.LimitSize(number, kMaxDrawingBytes);
  std::string bytes;
  for (int byte = files.ReadByte(number); byte >= 0; byte = files.ReadByte(number)) {
    bytes += static_cast<char>(byte);
  }
  files.Close(number);
  return bytes;
}

DrawingText ReadDrawingFile(Files& files, std::string_view dos_name, std::source_location where) {
  CallSite site(where);
  return SplitDrawing(ReadDrawingBytes(files, dos_name), kDrawingLines);
}

void PlaceDrawingLine(LevelGrid& grid, int row, std::string_view line) {
  std::string_view used = line.substr(0, kDrawingLineWidth);
  // As many characters go out as come in, so the row keeps its width and the frame in column 65
  // its place. A line of 10 fills columns 3 to 12.
  grid[static_cast<size_t>(row - 1)].replace(kFirstDrawingColumn - 1, used.size(), used);
  if (CellAt(grid, row, kFirstDrawingColumn) == frame::kHorizontal) {
    CellAt(grid, row, 2) = frame::kLeftTee;
  }
  if (CellAt(grid, row, kLastDrawingColumn) == frame::kHorizontal) {
    CellAt(grid, row, kGridColumns) = frame::kRightTee;
  }
  if (row != kFirstDrawingRow && row != kLastDrawingRow) return;
  int frame_row = row == kFirstDrawingRow ? 2 : kGridRows;
  char tee = row == kFirstDrawingRow ? frame::kTopTee : frame::kBottomTee;
  for (int column = kFirstDrawingColumn; column <= kLastDrawingColumn; ++column) {
    if (CellAt(grid, row, column) == frame::kVertical) CellAt(grid, frame_row, column) = tee;
  }
}

// Five lines fill rows 3 to 7 and give 8; no lines give 3. Both 17 and 18 lines give 20, so the
// result does not tell whether row 20 was filled.
int PlaceDrawing(const std::vector<std::string>& lines, LevelGrid& grid,
                 const std::function<void(int row)>& after_row) {
  int row = kFirstDrawingRow - 1;
  for (const std::string& line : lines) {
    if (row == kLastDrawingRow) return row;
    ++row;
    PlaceDrawingLine(grid, row, line);
    if (after_row) after_row(row);
  }
  return row == kLastDrawingRow ? row : row + 1;
}

}  // namespace trov

#pragma once
// A level drawing, TrovData\TrovN, read into the framed working grid. Byte 26
// ends the file. In a file with a CR, CR ends a line and LF is dropped
// wherever it stands; in one without, LF ends a line. Text that is UTF-8 and
// holds characters above 127 is read as those characters in code page 437.
// 62 characters of a line and 18 lines are used.

#include <cstdint>
#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "data/level_file.h"
#include "platform/files/files.h"

namespace trov {

inline constexpr int kDrawingLineWidth = kLastDrawingColumn - kFirstDrawingColumn + 1;  // 62
inline constexpr int kDrawingLines = kLastDrawingRow - kFirstDrawingRow + 1;            // 18

// "TrovData\Trov" and the level's digits, without an extension.
std::string DrawingFileName(float level);

// The grid before any line is read: blank row 1, the double frame on rows 2
// and 21 and down columns 2 and 65.
LevelGrid FramedGrid();

// How a drawing's file was written: kDos is code page 437 bytes with CR line
// ends; kLinux is UTF-8 with characters above 127, or a file with LF line
// ends and no CR at all.
enum class DrawingForm { kDos, kLinux };

struct DrawingText {
  DrawingForm form = DrawingForm::kDos;
  bool utf8 = false;          // read as UTF-8 (a Linux drawing with LF only may be plain bytes)
  bool cr_line_ends = false;  // CR ended the lines (the file holds a CR)
  std::vector<std::string> lines;  // code page 437
  int blanked = 0;                 // characters code page 437 lacks, read as blanks
  // The bytes after the last line when `max_lines` stopped the reading, as
  // they stand.
  std::string rest;
};

// The lines of a drawing's bytes, at most `max_lines`; a last line without a
// line end is a line, an empty one at the end is none.
DrawingText SplitDrawing(std::string_view bytes, size_t max_lines);

// A drawing is a screenful of text; notes after it may follow, but a file
// larger than this is no drawing and is not read into memory.
inline constexpr std::int64_t kMaxDrawingBytes = 1 << 20;

// The drawing file's bytes up to a byte 26 or the end. Error 53 when there
// is none, 75 when it holds more than kMaxDrawingBytes.
std::string ReadDrawingBytes(Files& files, std::string_view dos_name);
// Its first 18 lines.
DrawingText ReadDrawingFile(Files& files, std::string_view dos_name,
                            std::source_location where = std::source_location::current());

// Copies a line into grid row `row` (3 to 20) from column 3 and joins the
// frame to it: a 205 in column 3 or 64 gives a tee in the side beside it; a
// 186 in row 3 or row 20 gives a tee in the top or bottom frame above or below.
void PlaceDrawingLine(LevelGrid& grid, int row, std::string_view line);

// Places up to 18 lines into rows 3 to 20 of `grid` (a FramedGrid), calling
// `after_row` with each row filled. Returns the last row reached: 20 after 18
// lines, otherwise the row after the last line.
int PlaceDrawing(const std::vector<std::string>& lines, LevelGrid& grid,
                 const std::function<void(int row)>& after_row = {});

}  // namespace trov

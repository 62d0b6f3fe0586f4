#pragma once
// A level drawing, TrovData\TrovN, read into the framed working grid by the
// converter's rules: CR ends a line, LF is dropped wherever it stands, byte 26
// ends the file; 62 characters of a line and 18 lines are used.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/level_file.h"
#include "platform/files.h"

namespace trov {

inline constexpr int kDrawingLineWidth = kLastDrawingColumn - kFirstDrawingColumn + 1;  // 62
inline constexpr int kDrawingLines = kLastDrawingRow - kFirstDrawingRow + 1;            // 18

// "TrovData\Trov" and the level's digits, without an extension.
std::string DrawingFileName(float level);

// The grid before any line is read: blank row 1, the double frame on rows 2
// and 21 and down columns 2 and 65.
LevelGrid FramedGrid();

// The next line of an open drawing (text input). Nothing when the file ends
// before the line holds a character; a last line without a CR is a line.
std::optional<std::string> ReadDrawingLine(Files& files, int number);

// Copies a line into grid row `row` (3 to 20) from column 3 and joins the
// frame to it: a 205 in column 3 or 64 gives a tee in the side beside it; a
// 186 in row 3 or row 20 gives a tee in the top or bottom frame above or below.
void PlaceDrawingLine(LevelGrid& grid, int row, std::string_view line);

// Reads lines of an open drawing into rows 3 to 20 of `grid` (a FramedGrid),
// calling `after_row` with each row filled. Returns the last row reached: 20
// after 18 lines, otherwise the row after the last line. Nothing after the
// 18th line is read.
int ReadDrawing(Files& files, int number, LevelGrid& grid,
                const std::function<void(int row)>& after_row = {});

}  // namespace trov

#include "levels/drawing_reader.h"

#include "console/number_text.h"

namespace trov {
namespace {

constexpr int kCarriageReturn = 13;
constexpr int kLineFeed = 10;

char& CellAt(LevelGrid& grid, int row, int column) {
  return grid[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
}

}  // namespace

std::string DrawingFileName(float level) {
  std::string digits = NumberText(level);
  if (!digits.empty() && digits[0] == ' ') digits.erase(0, 1);
  return "TrovData\\Trov" + digits;
}

LevelGrid FramedGrid() {
  LevelGrid grid;
  grid.fill(std::string(kGridColumns, ' '));
  std::string across(kDrawingLineWidth, frame::kHorizontal);
  grid[1] = std::string(" ") + frame::kTopLeft + across + frame::kTopRight;
  grid[kGridRows - 1] = std::string(" ") + frame::kBottomLeft + across + frame::kBottomRight;
  for (int row = kFirstDrawingRow; row <= kLastDrawingRow; ++row) {
    CellAt(grid, row, 2) = frame::kVertical;
    CellAt(grid, row, kGridColumns) = frame::kVertical;
  }
  return grid;
}

std::optional<std::string> ReadDrawingLine(Files& files, int number) {
  std::string line;
  while (true) {
    int byte = files.ReadByte(number);
    if (byte < 0) {
      if (line.empty()) return std::nullopt;
      return line;
    }
    if (byte == kCarriageReturn) return line;
    if (byte != kLineFeed) line += static_cast<char>(byte);
  }
}

void PlaceDrawingLine(LevelGrid& grid, int row, std::string_view line) {
  std::string_view used = line.substr(0, kDrawingLineWidth);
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

int ReadDrawing(Files& files, int number, LevelGrid& grid,
                const std::function<void(int row)>& after_row) {
  int row = kFirstDrawingRow - 1;
  while (row < kLastDrawingRow) {
    ++row;
    std::optional<std::string> line = ReadDrawingLine(files, number);
    if (!line) break;
    PlaceDrawingLine(grid, row, *line);
    if (after_row) after_row(row);
  }
  return row;
}

}  // namespace trov

#include "levels/level_panel.h"

#include <string>

#include "console/console.h"
#include "console/number_text.h"

namespace trov {
namespace {

void PrintAt(Screen& screen, int row, int column, std::string_view text) {
  screen.Locate(row, column);
  screen.Print(text);
}

// The two rows of one marker: "at"/"to" row on the first, column on the
// second; the absent spelling alone when the grid lacks the letter.
void DrawSpot(Screen& screen, int row, const Spot& spot, std::string_view row_label,
              std::string_view tail, std::string_view absent) {
  if (!spot.found()) {
    PrintAt(screen, row, kPanelColumn, absent);
    return;
  }
  std::string tail_text(tail);
  PrintAt(screen, row, kPanelColumn, std::string(row_label) + NumberText(spot.row) + tail_text);
  PrintAt(screen, row + 1, kPanelColumn, "  Column" + NumberText(spot.column) + tail_text);
}

}  // namespace

std::uint8_t StoredGlyph(std::uint8_t cell) { return cell; }

void DrawLevelTitle(Context& cx, float level, std::string_view file_name,
                    std::string_view view_title, int title_column) {
  Screen& screen = cx.m.screen;
  PrintAt(screen, 1, 2, "Trov Level" + NumberText(level));
  PrintAt(screen, 1, 48, "File = \"" + std::string(file_name) + "\"");
  PrintAt(screen, 1, title_column, view_title);
}

LevelGrid DrawLevelGrid(Context& cx, int level_file, CellGlyph glyph) {
  Screen& screen = cx.m.screen;
  LevelGrid grid;
  screen.Locate(kFirstGridScreenRow, 1);
  for (int r = 1; r <= kGridRows; ++r) {
    std::string cells = ReadGridRow(cx.m.files, level_file, r);
    grid[static_cast<size_t>(r - 1)] = cells;
    for (char& cell : cells) cell = static_cast<char>(glyph(static_cast<std::uint8_t>(cell)));
    screen.PrintLine(cells);
  }
  return grid;
}

void DrawLevelPanel(Context& cx, const MarkerSpots& markers, const PanelSpelling& spelling) {
  Screen& screen = cx.m.screen;
  PrintAt(screen, 4, kPanelColumn, "Stairs UP!");
  DrawSpot(screen, 5, markers.up, "  at ROW", "", spelling.absent);
  PrintAt(screen, 8, kPanelColumn, "Stairs Down!");
  DrawSpot(screen, 9, markers.down, "  at ROW", "", spelling.absent);
  PrintAt(screen, 12, kPanelColumn, "Teleport");
  DrawSpot(screen, 13, markers.teleport, "  to Row", " ", spelling.absent);
  PrintAt(screen, 15, kPanelColumn, " ==========");
  PrintAt(screen, 16, kPanelColumn, " Important!");
  PrintAt(screen, 17, kPanelColumn, spelling.teleport_sample);
  PrintAt(screen, 18, kPanelColumn, "  Teleport");
  PrintAt(screen, 19, kPanelColumn, "  must  be");
  PrintAt(screen, 20, kPanelColumn, "  in Room!");
  PrintAt(screen, 21, kPanelColumn, " ==========");
  if (spelling.shows_x_legend) PrintAt(screen, 22, kPanelColumn, "  X = \" \x01 \"");
}

void ShowNoLevelFile(Context& cx, float level, std::string_view file_name) {
  Screen& screen = cx.m.screen;
  PrintAt(screen, 5, 20, "There is no Trov data file for level" + NumberText(level));
  PrintAt(screen, 7, 20, "If it existed it would be named .... " + std::string(file_name));
  HitAnyKey(cx, 9, 25);
}

}  // namespace trov

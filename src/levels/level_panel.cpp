#include "levels/level_panel.h"

#include <string>

#include "console/console.h"
#include "console/number_text.h"

namespace trov {
namespace {

// The two rows of one marker: "at"/"to" row on the first, column on the
// second; the absent spelling alone when the grid lacks the letter.
void DrawSpot(Screen& screen, int row, const Spot& spot, std::string_view row_label,
              std::string_view tail, std::string_view absent) {
  if (!spot.found()) {
    screen.PrintAt(row, kPanelColumn, absent);
    return;
  }
  std::string tail_text(tail);
  screen.PrintAt(row, kPanelColumn, std::string(row_label) + NumberText(spot.row) + tail_text);
  screen.PrintAt(row + 1, kPanelColumn, "  Column" + NumberText(spot.column) + tail_text);
}

}  // namespace

std::uint8_t StoredGlyph(std::uint8_t cell) { return cell; }

void DrawLevelTitle(Context& cx, float level, std::string_view file_name,
                    std::string_view view_title, int title_column) {
  Screen& screen = cx.m.screen;
  screen.PrintAt(1, 2, "Trov Level" + NumberText(level));
  screen.PrintAt(1, 48, "File = \"" + std::string(file_name) + "\"");
  screen.PrintAt(1, title_column, view_title);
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
  screen.PrintAt(4, kPanelColumn, "Stairs UP!");
  DrawSpot(screen, 5, markers.up, "  at ROW", "", spelling.absent);
  screen.PrintAt(8, kPanelColumn, "Stairs Down!");
  DrawSpot(screen, 9, markers.down, "  at ROW", "", spelling.absent);
  screen.PrintAt(12, kPanelColumn, "Teleport");
  DrawSpot(screen, 13, markers.teleport, "  to Row", " ", spelling.absent);
  screen.PrintAt(15, kPanelColumn, " ==========");
  screen.PrintAt(16, kPanelColumn, " Important!");
  screen.PrintAt(17, kPanelColumn, spelling.teleport_sample);
  screen.PrintAt(18, kPanelColumn, "  Teleport");
  screen.PrintAt(19, kPanelColumn, "  must  be");
  screen.PrintAt(20, kPanelColumn, "  in Room!");
  screen.PrintAt(21, kPanelColumn, " ==========");
  if (spelling.shows_x_legend) screen.PrintAt(22, kPanelColumn, "  X = \" \x01 \"");
}

void ShowNoLevelFile(Context& cx, float level, std::string_view file_name) {
  Screen& screen = cx.m.screen;
  screen.PrintAt(5, 20, "There is no Trov data file for level" + NumberText(level));
  screen.PrintAt(7, 20, "If it existed it would be named .... " + std::string(file_name));
  HitAnyKey(cx, 9, 25);
}

}  // namespace trov

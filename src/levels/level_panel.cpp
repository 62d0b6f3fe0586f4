/*
 * Draws the pieces shared by the level screens straight onto the screen at fixed positions.
 * DrawSpot writes one marker's position and serves both the stairs and the teleport panel.
 * DrawLevelPanel joins these two panels at one top row, while a caller that learns of the teleport
 * later can draw them separately with the same `top`. The row offsets of the two panels interlock,
 * so moving a row in one means checking the other.
 */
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
  // The second row is left as it is on the screen, so a position drawn there earlier would remain.
  if (!spot.found()) {
    screen.PrintAt(row, kPanelColumn, absent);
    return;
  }
  std::string tail_text(tail);
  screen.PrintAt(row, kPanelColumn, std::string(row_label) + NumberText(spot.row) + tail_text);
  screen.PrintAt(row + 1, kPanelColumn, "  Column" + NumberText(spot.column) + tail_text);
}

// The mark between blanks and quotes: " X " with the quotes.
std::string QuotedMark(char mark) { return std::string("\" ") + mark + " \""; }

}  // namespace

// Has the shape of CellGlyph, so it can be given to DrawLevelGrid when the cells are to be shown
// unchanged.
std::uint8_t StoredGlyph(std::uint8_t cell) { return cell; }

void DrawLevelTitle(Context& cx, float level, std::string_view label, std::string_view name,
                    std::string_view view_title, int title_column) {
  Screen& screen = cx.machine.screen;
  screen.PrintAt(1, 2, "Trov Level" + NumberText(level));
  screen.PrintAt(1, 48, std::string(label) + "\"" + std::string(name) + "\"");
  screen.PrintAt(1, title_column, view_title);
}

LevelGrid DrawLevelGrid(Context& cx, int level_file, CellGlyph glyph) {
  Screen& screen = cx.machine.screen;
  // Sets the cursor once; each PrintLine below then moves it to the next row, so the callback must
  // not move it otherwise.
  screen.Locate(kFirstGridScreenRow, 1);
  // `cells` is the callback's own copy: the glyphs change what is printed, not the rows returned.
  return ReadLevelGrid(cx.machine.files, level_file, [&](int, std::string cells) {
    for (char& cell : cells) cell = static_cast<char>(glyph(static_cast<std::uint8_t>(cell)));
    screen.PrintLine(cells);
  });
}

// With `top` 4 the headings stand on rows 4 and 8 and the positions on rows 5 to 6 and 9 to 10.
// The teleport heading follows at top + 8, row 12.
void DrawStairsPanel(Screen& screen, int top, const MarkerSpots& markers, std::string_view absent) {
  screen.PrintAt(top, kPanelColumn, "Stairs UP!");
  DrawSpot(screen, top + 1, markers.up, "  at ROW", "", absent);
  screen.PrintAt(top + 4, kPanelColumn, "Stairs Down!");
  DrawSpot(screen, top + 5, markers.down, "  at ROW", "", absent);
}

void DrawTeleportPanel(Screen& screen, int top, const Spot& teleport,
                       const PanelSpelling& spelling) {
  screen.PrintAt(top + 8, kPanelColumn, "Teleport");
  DrawSpot(screen, top + 9, teleport, "  to Row", " ", spelling.absent);
  screen.PrintAt(top + 11, kPanelColumn, " ==========");
  screen.PrintAt(top + 12, kPanelColumn, " Important!");
  screen.PrintAt(top + 13, kPanelColumn, "    " + QuotedMark(spelling.teleport_mark));
  screen.PrintAt(top + 14, kPanelColumn, "  Teleport");
  screen.PrintAt(top + 15, kPanelColumn, "  must  be");
  screen.PrintAt(top + 16, kPanelColumn, "  in Room!");
  screen.PrintAt(top + 17, kPanelColumn, " ==========");
  // The legend takes row top + 18, which is row 22 when the panel starts on row 4.
  if (spelling.shows_x_legend) {
    screen.PrintAt(top + 18, kPanelColumn, "  X = " + QuotedMark(kSmiley));
  }
}

void DrawLevelPanel(Context& cx, const MarkerSpots& markers, const PanelSpelling& spelling) {
  DrawStairsPanel(cx.machine.screen, kLevelPanelTop, markers, spelling.absent);
  DrawTeleportPanel(cx.machine.screen, kLevelPanelTop, markers.teleport, spelling);
}

// Does not clear the screen first; that is left to the caller.
void ShowNoLevelFile(Context& cx, float level, std::string_view file_name) {
  Screen& screen = cx.machine.screen;
  screen.PrintAt(5, 20, "There is no Trov data file for level" + NumberText(level));
  screen.PrintAt(7, 20, "If it existed it would be named .... " + std::string(file_name));
  HitAnyKey(cx, 9, 25);
}

}  // namespace trov

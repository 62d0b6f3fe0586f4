#pragma once
// What the level screens draw alike: the title row of a level, its 21 grid
// rows from screen row 2, the panel of marker positions in column 67, and the
// message for a level that has no file. The converter's, the viewer's and the
// printing's panels differ only in their first row and the spellings below.

#include <cstdint>
#include <string_view>

#include "console/context.h"
#include "data/level_file.h"

namespace trov {

struct PanelSpelling {
  std::string_view absent;      // a marker the grid does not hold
  char teleport_mark;           // how the note shows the teleport square
  bool shows_x_legend = false;  // the row under the note: "  X = " and the player's glyph
};

inline constexpr PanelSpelling kViewerPanel{"  None", kSmiley, true};
inline constexpr PanelSpelling kPrintPanel{"  NONE", 'X', false};
inline constexpr PanelSpelling kConverterPanel{"  NONE", kSmiley, false};

inline constexpr int kPanelColumn = 67;
inline constexpr int kFirstGridScreenRow = 2;
// The viewer's and printing's panel starts on row 4; the converter's, drawn
// next to a grid still being checked, on row 2.
inline constexpr int kLevelPanelTop = 4;
inline constexpr int kConverterPanelTop = 2;

using CellGlyph = std::uint8_t (*)(std::uint8_t cell);
// The cell as stored.
std::uint8_t StoredGlyph(std::uint8_t cell);

// Row 1: "Trov Level" and the level at column 2, the view's title (quotes
// included) at `title_column`, `label` and the quoted `name` at column 48.
void DrawLevelTitle(Context& cx, float level, std::string_view label, std::string_view name,
                    std::string_view view_title, int title_column);

// Reads grid rows 1 to 21 of the open level file and prints each, every cell
// passed through `glyph`, on screen rows 2 to 22; gives the rows as stored.
LevelGrid DrawLevelGrid(Context& cx, int level_file, CellGlyph glyph);

// "Stairs UP!" on row `top` and where they are on the two rows below it;
// "Stairs Down!" likewise four rows further down.
void DrawStairsPanel(Screen& screen, int top, const MarkerSpots& markers, std::string_view absent);
// "Teleport" and where it is from row top + 8, the note that the teleport
// square must be in a room to row top + 17, and the legend where the spelling
// has one.
void DrawTeleportPanel(Screen& screen, int top, const Spot& teleport,
                       const PanelSpelling& spelling);
// The whole panel from row 4.
void DrawLevelPanel(Context& cx, const MarkerSpots& markers, const PanelSpelling& spelling);

// The two lines for a level without a file, then a key.
void ShowNoLevelFile(Context& cx, float level, std::string_view file_name);

}  // namespace trov

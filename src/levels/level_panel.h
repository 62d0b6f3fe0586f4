#pragma once
// What the viewer and the printing draw alike: the title row of a level, its
// 21 grid rows from screen row 2, the panel of marker positions in column 67,
// and the message for a level that has no file. The printing's panel differs
// from the viewer's only in the spellings below.

#include <cstdint>
#include <string_view>

#include "data/level_file.h"
#include "console/context.h"

namespace trov {

struct PanelSpelling {
  std::string_view absent;           // a marker the grid does not hold
  std::string_view teleport_sample;  // row 17: how the teleport square looks
  bool shows_x_legend = false;       // row 22: "  X = " and the player's glyph
};

inline constexpr PanelSpelling kViewerPanel{"  None", "    \" \x01 \"", true};
inline constexpr PanelSpelling kPrintPanel{"  NONE", "    \" X \"", false};

inline constexpr int kPanelColumn = 67;
inline constexpr int kFirstGridScreenRow = 2;

using CellGlyph = std::uint8_t (*)(std::uint8_t cell);
// The cell as stored.
std::uint8_t StoredGlyph(std::uint8_t cell);

// Row 1: "Trov Level" and the level at column 2, the view's title (quotes
// included) at `title_column`, "File = " and the quoted file name at column 48.
void DrawLevelTitle(Context& cx, float level, std::string_view file_name,
                    std::string_view view_title, int title_column);

// Reads grid rows 1 to 21 of the open level file and prints each, every cell
// passed through `glyph`, on screen rows 2 to 22; gives the rows as stored.
LevelGrid DrawLevelGrid(Context& cx, int level_file, CellGlyph glyph);

void DrawLevelPanel(Context& cx, const MarkerSpots& markers, const PanelSpelling& spelling);

// The two lines for a level without a file, then a key.
void ShowNoLevelFile(Context& cx, float level, std::string_view file_name);

}  // namespace trov

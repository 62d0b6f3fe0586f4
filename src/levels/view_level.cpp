/*
 * Shows one level twice from the same file: first with its stored glyphs and the marker panel,
 * then, after a key, with the player's glyphs and no panel. Each view opens and closes the file
 * itself, so it is not held open while a key is awaited.
 */
#include "levels/view_level.h"

#include <string>

#include "console/console.h"
#include "console/line_input.h"
#include "data/level_file.h"
#include "levels/level_panel.h"

namespace trov {
namespace {

constexpr int kPromptRow = 24, kPromptColumn = 21;

// Opens the level file, draws its title and grid with `glyph`, closes it.
LevelGrid DrawView(Context& cx, float level, const std::string& file_name,
                   std::string_view view_title, int title_column, CellGlyph glyph) {
  Files& files = cx.machine.files;
  int level_file = files.FreeFile();
  OpenLevelFile(files, level_file, file_name);
  DrawLevelTitle(cx, level, "File = ", file_name, view_title, title_column);
  LevelGrid grid = DrawLevelGrid(cx, level_file, glyph);
  files.Close(level_file);
  return grid;
}

}  // namespace

void ViewLevel(Context& cx, float level) {
  Screen& screen = cx.machine.screen;
  if (level < 1) {
    // Asked once only; whatever is entered goes on to the file checks below.
    screen.Print("  What Level => ");
    level = InputNumber(cx);
  }
  screen.Clear();
  std::string file_name = LevelFileName(level, LevelNameForm::kViewer);
  if (!LevelHasFileName(level) || FileExists(cx, file_name) == 0) {
    ShowNoLevelFile(cx, level, file_name);
    return;
  }

  LevelGrid grid = DrawView(cx, level, file_name, "\"Program's View of Trov\"", 20, StoredGlyph);
  // The markers are found in the grid the first view returned, so the file is not read again for
  // them.
  DrawLevelPanel(cx, FindMarkers(grid), kViewerPanel);
  HitAnyKey(cx, kPromptRow, kPromptColumn);

  screen.Clear();
  DrawView(cx, level, file_name, "\"User's View of Trov\"", 22, PlayerGlyph);
  HitAnyKey(cx, kPromptRow, kPromptColumn);
}

}  // namespace trov

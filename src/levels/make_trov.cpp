/*
 * Runs the converter's dialogue, from the level typed to the level file saved. Each pass of the
 * inner loop reads the drawing again from its file, frames it, looks for the markers and asks what
 * to do. Mirroring changes the drawing file, not the grid in memory, so the next pass shows the
 * result and a save stores the grid last shown. A save leads back to the question for a level,
 * while an abort or a missing teleport mark ends the converter.
 */
#include "levels/make_trov.h"

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/line_input.h"
#include "console/number_text.h"
#include "data/level_file.h"
#include "levels/drawing_reader.h"
#include "levels/level_panel.h"
#include "levels/mirror_drawing.h"
#include "levels/save_level.h"

namespace trov {
namespace {

// The title screen; the level typed, 0 for an empty answer.
float AskForLevel(Context& cx) {
  Screen& screen = cx.machine.screen;
  screen.SetColor(11, 4);
  screen.Clear();
  for (std::string_view line : {
           "",
           "  *******************",
           "  * Trov Initalizer *",
           "  *******************",
           "",
           "  Subroutine MakeTrov",
           "  This program is used to convert a plotwix type file",
           "  into a trov?.dat file that can be used by the TROV door.",
           "",
           "       File [Trov?] => File [Trov?.dat]",
           "     You supply \"?\",  which is trov level",
           "       Legal Range is ..... 0 < ? < 100",
           "",
       }) {
    screen.PrintLine(line);
  }
  screen.Print("  What level needs conversion?, Input 0 to Quit >> ");
  return InputNumber(cx);
}

// Clears the screen, reads the drawing into `grid` while showing it in its
// frame, and shows where the stairs are.
MarkerSpots ShowDrawing(Context& cx, float level, const std::string& drawing_name,
                        const std::string& level_name, LevelGrid& grid) {
  Screen& screen = cx.machine.screen;
  Files& files = cx.machine.files;
  screen.Clear();
  grid = FramedGrid();
  // Leaves the cursor on row 2, where the callback's first PrintLine puts the top frame.
  screen.PrintLine("  File [" + drawing_name + "]  Trov picture (Users View!)");
  DrawingText drawing = ReadDrawingFile(files, drawing_name);
  // The callback runs after a row is placed, so the row is printed with its tees already in the
  // sides.
  int last_row = PlaceDrawing(drawing.lines, grid, [&](int row) {
    // The top frame waits for its tees until line 1 is in.
    if (row == kFirstDrawingRow) screen.PrintLine(grid[1]);
    screen.PrintLineAt(row, 1, grid[static_cast<size_t>(row - 1)]);
    ServiceEvents(cx);
  });
  // Prints what the callback did not reach: after 5 lines, rows 8 to 21. After 18 lines it repeats
  // row 20 and adds row 21, whose tees are known only once row 20 is in.
  for (int row = last_row; row <= kGridRows; ++row) {
    screen.PrintAt(row, 1, grid[static_cast<size_t>(row - 1)]);
  }
  MarkerSpots markers = FindMarkers(grid, last_row);

  DrawStairsPanel(screen, kConverterPanelTop, markers, kConverterPanel.absent);
  // Written over the end of the heading in row 1, so it has to come after that heading.
  screen.PrintAt(1, 30, " Output Level" + NumberText(level) + " File named => " + level_name);
  screen.PrintAt(22, 3, std::string(75, ' '));
  if (drawing.blanked > 0) {
    screen.PrintAt(25, 3,
                   "Blanks stand for" + NumberText(static_cast<float>(drawing.blanked)) +
                       " character(s) that code page 437 lacks");
  }
  return markers;
}

void ShowMissingTeleport(Context& cx, const std::string& drawing_name) {
  Screen& screen = cx.machine.screen;
  screen.PrintAt(22, 1, "  No X found for teleport location (in room)");
  screen.PrintLine("  Bad File is " + drawing_name);
  screen.PrintLine("  Trov error forces program to terminate without saving!");
  HitAnyKey(cx, 0, 0);
}

// Needs a teleport that was found. Grid row and screen row are the same here, so the spot serves
// as a screen position. Only the screen gets the smiley; the grid to be saved keeps its mark.
void ShowTeleport(Screen& screen, const Spot& teleport) {
  screen.PrintAt(teleport.row, teleport.column, std::string(1, kSmiley));
  DrawTeleportPanel(screen, kConverterPanelTop, teleport, kConverterPanel);
}

// S, M or A; other keys are ignored.
char AskSaveMirrorAbort(Context& cx) {
  Screen& screen = cx.machine.screen;
  screen.PrintLineAt(23, 2, " S)ave, M)irror, A)bort ... Choice => ");
  while (true) {
    // Both cases of a letter count, and the caller gets the capital. Keys whose text is longer
    // than one letter match nothing and are passed over.
    std::string key = UpperKey(WaitKey(cx));
    if (key == "S" || key == "M" || key == "A") return key[0];
  }
}

}  // namespace

void MakeTrov(Context& cx) {
  Announce(cx, "TrovFix", "MakeTrov Sub", 0);
  // One turn for each level. An empty answer reads as 0 and leaves by the same test as a level out
  // of range.
  while (true) {
    float level = AskForLevel(cx);
    // A level with a fraction is outside the legal range too: no drawing or
    // level file is named after it.
    if (level < 1 || level > 99 || !LevelHasFileName(level)) return;
    std::string drawing_name = DrawingFileName(level);
    std::string level_name = LevelFileName(level, LevelNameForm::kConverter);
    // Starts as M only to enter the loop; no mirroring happens before the user asks for it.
    char choice = 'M';
    while (choice == 'M') {
      LevelGrid grid;
      MarkerSpots markers = ShowDrawing(cx, level, drawing_name, level_name, grid);
      // Tested before the choice is offered, so a grid without a teleport square never reaches
      // SaveLevelFile.
      if (!markers.teleport.found()) {
        ShowMissingTeleport(cx, drawing_name);
        return;
      }
      ShowTeleport(cx.machine.screen, markers.teleport);
      choice = AskSaveMirrorAbort(cx);
      if (choice == 'A') return;
      if (choice == 'M') {
        // Also returns when both of its questions are answered No; the same drawing is then shown
        // again.
        MirrorDrawing(cx, drawing_name);
      } else {
        cx.machine.screen.PrintLine("  Saving Trov as [" + level_name + "]");
        // BugSW is 1 during the save and 9 once it has returned. An exception out of SaveLevelFile
        // skips the second setting and leaves it at 1.
        cx.state.BugSW = 1;
        SaveLevelFile(cx.machine.files, level, grid, markers);
        cx.state.BugSW = 9;
      }
    }
  }
}

}  // namespace trov

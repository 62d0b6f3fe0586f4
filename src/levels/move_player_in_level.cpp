/*
 * Walks one user's record over the drawing of its level by key presses. The record is read from
 * the log once; an outer loop then redraws the grid and panel, and an inner loop waits for a key
 * that changes something. An accepted step updates the row, the column and the room flag in the
 * record held in memory, writes it to the log and breaks out to the redraw. Q therefore has
 * nothing left to save and only clears the screen.
 */
#include "levels/move_player_in_level.h"

#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/number_text.h"
#include "data/level_file.h"
#include "data/record_bytes.h"
#include "data/user_log.h"
#include "levels/level_panel.h"

namespace trov {
namespace {

constexpr char kDarkSmiley = '\x02';
constexpr int kPanelValueColumn = 69;

struct PlayerSpot {
  int row = 0;
  int column = 0;
  int in_room = 0;
};

struct Step {
  int rows = 0;
  int columns = 0;
};

// A mark for a square that a damaged record puts off the screen is left out.
void MarkAt(Screen& screen, int row, int column, char mark) {
  if (row < 1 || row > Screen::kRows || column < 1 || column > Screen::kColumns) return;
  screen.PrintAt(row, column, std::string(1, mark));
}

// Only 1 reads as a room; 0 or a stray value from the record shows as the path.
const char* RoomOrPath(int in_room) { return in_room == 1 ? "In Room" : "On Path"; }

void DrawPanel(Screen& screen, const PlayerSpot& initial, const PlayerSpot& current) {
  screen.PrintAt(3, kPanelColumn, "Initial Spot!");
  screen.PrintAt(4, kPanelValueColumn, RoomOrPath(initial.in_room));
  screen.PrintAt(5, kPanelColumn, kSmiley + std::string(" Row =>") + NumberText(initial.row));
  screen.PrintAt(6, kPanelValueColumn, "Col =>" + NumberText(initial.column));
  // A record's row counts from the top of the grid, which is drawn one row further down, so row 5
  // is marked on screen row 6.
  MarkAt(screen, initial.row + 1, initial.column, kSmiley);
  screen.PrintAt(8, kPanelColumn, "Current Spot!");
  screen.PrintAt(9, kPanelValueColumn, RoomOrPath(current.in_room));
  // The trailing blanks wipe a digit left over from a longer number.
  screen.PrintAt(10, kPanelColumn,
                 kDarkSmiley + std::string(" Row =>") + NumberText(current.row) + " ");
  screen.PrintAt(11, kPanelValueColumn, "Col =>" + NumberText(current.column) + " ");
  // Drawn after the initial spot's mark, so while both spots are the same square the dark one
  // shows.
  MarkAt(screen, current.row + 1, current.column, kDarkSmiley);
  screen.PrintAt(15, kPanelColumn, "Command Menu");
  screen.PrintAt(16, kPanelColumn, " ==========");
  screen.PrintAt(17, kPanelColumn, "   Q)uit!");
  screen.PrintAt(18, kPanelColumn, "   U)p");
  screen.PrintAt(19, kPanelColumn, "   D)own");
  screen.PrintAt(20, kPanelColumn, "   L)eft");
  screen.PrintAt(21, kPanelColumn, "   R)ight");
  screen.PrintAt(22, kPanelColumn, " ==========");
}

// Draws over what is there, without clearing; returns the grid as drawn.
LevelGrid DrawLevel(Context& cx, const UserRecord& user, const std::string& file_name,
                    const PlayerSpot& initial, const PlayerSpot& current) {
  Screen& screen = cx.machine.screen;
  Files& files = cx.machine.files;
  int level_file = files.FreeFile();
  OpenLevelFile(files, level_file, file_name);
  DrawLevelTitle(cx, user.Level, "User = ", TrimRight(user.UserName), "\"Program's View of Trov\"",
                 20);
  // Each row goes to the screen as it is read, covering the mark of the previous spot. The same
  // cells come back as the grid the next step looks into.
  LevelGrid grid = ReadLevelGrid(files, level_file, [&](int row, const std::string& cells) {
    screen.PrintAt(kFirstGridScreenRow - 1 + row, 1, cells);
  });
  // This runs again after each accepted step, so without the close every redraw would hold one
  // more file number.
  files.Close(level_file);
  DrawPanel(screen, initial, current);
  return grid;
}

// U, D, L, R in either case, or 8, 2, 4, 6 as on the numeric keypad.
std::optional<Step> StepOfKey(const std::string& key) {
  // Letters match in upper case only; the key loop passes each key through UpperKey first.
  if (key == "U" || key == "8") return Step{-1, 0};
  if (key == "D" || key == "2") return Step{1, 0};
  if (key == "L" || key == "4") return Step{0, -1};
  if (key == "R" || key == "6") return Step{0, 1};
  return std::nullopt;
}

bool InDrawingArea(int row, int column) {
  return row >= kFirstDrawingRow && row <= kLastDrawingRow && column >= kFirstDrawingColumn &&
         column <= kLastDrawingColumn;
}

}  // namespace

void MovePlayerInLevel(Context& cx, int log_file, const std::int64_t current_user) {
  Screen& screen = cx.machine.screen;
  Files& files = cx.machine.files;
  UserRecord user = ReadUser(files, log_file, current_user);
  // Taken before the first step and left alone after it, so the panel goes on showing where the
  // record stood on entry.
  const PlayerSpot initial{user.Row, user.Column, user.InRoom};
  screen.Clear();
  std::string file_name = LevelFileName(user.Level, LevelNameForm::kViewer);
  if (FileExists(cx, file_name) == 0) {
    ShowNoLevelFile(cx, user.Level, file_name);
    return;
  }

  while (true) {
    LevelGrid grid =
        DrawLevel(cx, user, file_name, initial, PlayerSpot{user.Row, user.Column, user.InRoom});
    // Keys that mean nothing and refused steps stay in this loop, without a redraw or a write to
    // the log.
    while (true) {
      std::string key = UpperKey(WaitKey(cx));
      if (key == "Q") {
        screen.Clear();
        return;
      }
      std::optional<Step> step = StepOfKey(key);
      if (!step) continue;
      int row = user.Row + step->rows;
      int column = user.Column + step->columns;
      // Must come before the cell is looked up, as it bounds both subscripts. A refused step
      // leaves the record as it was.
      if (!InDrawingArea(row, column)) continue;
      // Rows and columns count from 1 and the grid from 0: row 2, column 3 is grid[1][2].
      auto cell = static_cast<std::uint8_t>(
          grid[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)]);
      user.Row = static_cast<std::int16_t>(row);
      user.Column = static_cast<std::int16_t>(column);
      // The flag follows from the square stepped onto. Whatever is not a path square counts as a
      // room, since no step is refused for what its cell holds.
      user.InRoom = IsPathSquare(cell) ? 0 : 1;
      WriteUser(files, log_file, current_user, user);
      break;
    }
  }
}

}  // namespace trov

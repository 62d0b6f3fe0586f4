/*
 * Checks MovePlayerInLevel by feeding it keys and comparing the user log and the screen
 * afterwards. A MoveRig writes a log and a level file into a test machine, opens the log and keeps
 * its starting bytes in `before`. The expected logs are those bytes with three words of the player
 * changed, so a stray write to another field or record fails the comparison. A run ends in one of
 * two ways: a quit key makes the call return, or the keys run out, which leaves the screen as it
 * stood during the wait.
 */
#include "levels/move_player_in_level.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "data/user_log.h"
#include "levels/hand_made_level.h"
#include "support/expected_screen.h"
#include "support/screen_rows.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::KeysExhausted;
using test::ScreenMatches;
using test::SetWord;
using test::TestMachine;
namespace offset = test::user_offset;

// Codes 196 and 186 lie inside the path range 169 to 218, while 219 and 168 are the nearest codes
// outside it, one at each end.
constexpr char kPathLine = '\xC4', kPathWall = '\xBA', kBlock = '\xDB', kQuestion = '\xA8';
constexpr char kWall = '\xCD';  // ═, a path square like every line character

// Around row 10, column 45: ─ above, ║ below (path squares), █ left and ¿
// right (room squares); stairs up and a teleport square further off.
test::HandMadeGrid MoveGrid() {
  test::HandMadeGrid grid = test::FramedGrid();
  test::CellOf(grid, 9, 45) = kPathLine;
  test::CellOf(grid, 11, 45) = kPathWall;
  test::CellOf(grid, 10, 44) = kBlock;
  test::CellOf(grid, 10, 46) = kQuestion;
  test::CellOf(grid, 12, 20) = 'U';
  test::CellOf(grid, 15, 30) = 'X';
  return grid;
}

// Player 2 of a three-player log, on level 7.
struct MoveRig {
  explicit MoveRig(int row = 10, int column = 45, int in_room = 1,
                   const test::HandMadeGrid& grid = MoveGrid()) {
    std::string player = test::PlayerBytes("Dunstan Pike", 7, row, column, 31);
    SetWord(player, offset::kInRoom, in_room);
    before = test::UserRecordBytes(1, "First Player", 1) + player +
             test::UserRecordBytes(0, "Gone Player", 3);
    tm.WriteFile("Trov.Log", before);
    std::filesystem::create_directory(tm.dir / "TrovData");
    // The position in the header, row 15 and column 30, agrees with the X that MoveGrid puts
    // there; a grid passed in by a test need not have one.
    tm.WriteFile("TrovData/Trov7.DAT", test::LevelFileBytes(7, " 15", " 30", grid));
    log_file = OpenUserLog(tm.files);
  }
  void Move() { MovePlayerInLevel(tm.cx, log_file, 2); }
  // The test keyboard throws KeysExhausted when it is asked for a key it does not have, so the
  // throw marks the point where the code waits for the next key.
  void MoveUntilKeysRunOut() { EXPECT_THROW(Move(), KeysExhausted); }
  std::string LogNow() { return tm.ReadFile("Trov.Log"); }
  // The log as it should be with the player at a square.
  std::string LogWithPlayerAt(int row, int column, int in_room) const {
    std::string expected = before;
    // One record of 115 bytes comes before the player's, so the player's starts at byte 115,
    // counted from 0.
    size_t player = 115;
    SetWord(expected, player + offset::kRow, row);
    SetWord(expected, player + offset::kColumn, column);
    SetWord(expected, player + offset::kInRoom, in_room);
    return expected;
  }
  std::string TextFrom(int row, int column) { return test::RowBytes(tm.screen, row, column); }

  TestMachine tm;
  std::string before;
  int log_file = 0;
};

TEST(MovePlayerInLevel, ShowsTheLevelWithBothSpotsAndTheCommands) {
  MoveRig rig;
  rig.MoveUntilKeysRunOut();
  EXPECT_TRUE(ScreenMatches(rig.tm.screen, "levels/screens/move_start.txt"));
  // The log holds number 1, so the next free number is 2 unless the level file is still open.
  EXPECT_EQ(rig.tm.files.FreeFile(), 2);  // the level file closed while waiting
}

TEST(MovePlayerInLevel, AStepIsWrittenAtOnceAndDrawnOverTheOldScreen) {
  MoveRig rig;
  rig.tm.keyboard.Type("D");
  rig.MoveUntilKeysRunOut();
  // The step leads from row 10 to row 11, where MoveGrid has code 186, so the in-room word drops
  // from 1 to 0. As no quit key was typed, the step must have been saved before the next wait.
  EXPECT_EQ(rig.LogNow(), rig.LogWithPlayerAt(11, 45, 0));
  EXPECT_TRUE(ScreenMatches(rig.tm.screen, "levels/screens/move_one_step_down.txt"));
}

struct KeyCase {
  const char* key;
  int row, column, in_room;
};

TEST(MovePlayerInLevel, LettersInEitherCaseAndKeypadDigitsStepOneSquare) {
  const KeyCase cases[] = {
      {"U", 9, 45, 0},  {"u", 9, 45, 0},  {"8", 9, 45, 0},  {"D", 11, 45, 0},
      {"d", 11, 45, 0}, {"2", 11, 45, 0}, {"L", 10, 44, 1}, {"l", 10, 44, 1},
      {"4", 10, 44, 1}, {"R", 10, 46, 1}, {"r", 10, 46, 1}, {"6", 10, 46, 1},
  };
  for (const KeyCase& c : cases) {
    // A step changes the log, so each key gets a new rig that starts at row 10, column 45 again.
    MoveRig rig;
    rig.tm.keyboard.Type(c.key);
    rig.tm.keyboard.Type("q");
    rig.Move();
    EXPECT_EQ(rig.LogNow(), rig.LogWithPlayerAt(c.row, c.column, c.in_room)) << c.key;
    EXPECT_EQ(rig.tm.keyboard.pending(), 0u);
  }
}

TEST(MovePlayerInLevel, QuitClearsTheScreenAndWritesNothingElse) {
  for (const char* quit : {"Q", "q"}) {
    MoveRig rig;
    // Neither x nor 5 is a command, although 5 sits among the keypad digits that are.
    rig.tm.keyboard.Type("x5");
    rig.tm.keyboard.PressExtended(72);  // the arrow keys do nothing here
    rig.tm.keyboard.Type("\r");
    rig.tm.keyboard.Type(quit);
    rig.Move();
    EXPECT_EQ(rig.tm.keyboard.pending(), 0u);
    EXPECT_EQ(rig.LogNow(), rig.before);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(rig.TextFrom(row, 1), "") << row;
  }
}

TEST(MovePlayerInLevel, ShorterNumbersLeaveNoDigitBehind) {
  // From row 10, column 10 the keys lead to row 9, column 9. If the old second digit stayed, the
  // text would read "90", and the exact comparison would fail.
  MoveRig rig(10, 10);
  rig.tm.keyboard.Type("UL");
  rig.MoveUntilKeysRunOut();
  EXPECT_EQ(rig.TextFrom(10, 67), "\x02 Row => 9");
  EXPECT_EQ(rig.TextFrom(11, 69), "Col => 9");
  EXPECT_EQ(rig.TextFrom(5, 67), "\x01 Row => 10");  // the initial spot stays
  EXPECT_EQ(rig.TextFrom(6, 69), "Col => 10");
}

struct EdgeCase {
  int row, column;
  const char* keys;
  int end_row, end_column;
};

TEST(MovePlayerInLevel, StepsOutOfTheDrawingAreaAreIgnored) {
  // The area runs from row 3 to 20 and from column 3 to 64. A step past an edge is dropped but
  // later keys still count: from row 4, "UU" goes to row 3 and stays there.
  const EdgeCase cases[] = {
      {3, 30, "U", 3, 30},    {4, 30, "UU", 3, 30},   {20, 30, "D", 20, 30},
      {19, 30, "DD", 20, 30}, {10, 3, "L", 10, 3},    {10, 4, "4L", 10, 3},
      {10, 64, "R", 10, 64},  {10, 63, "66", 10, 64}, {3, 3, "UL8", 3, 3},
  };
  for (const EdgeCase& c : cases) {
    MoveRig rig(c.row, c.column);
    rig.tm.keyboard.Type(c.keys);
    rig.tm.keyboard.Type("q");
    rig.Move();
    EXPECT_EQ(rig.LogNow(), rig.LogWithPlayerAt(c.end_row, c.end_column, 1))
        << c.row << "," << c.column << " " << c.keys;
  }
}

TEST(MovePlayerInLevel, EveryCornerOfTheDrawingAreaCanBeReachedThroughWalls) {
  test::HandMadeGrid walls = test::FramedGrid();
  // Rows and columns count from 1 but the strings from 0, so index 2 with length 62 covers columns
  // 3 to 64.
  for (int row = 3; row <= 20; ++row) walls[row - 1].replace(2, 62, std::string(62, kWall));
  MoveRig rig(3, 3, 1, walls);
  // 3 + 17 = 20 and 3 + 61 = 64, the far corner. The in-room word ends as 0 because the wall code
  // 205 is a path square.
  rig.tm.keyboard.Type(std::string(17, 'D') + std::string(61, 'R'));
  rig.tm.keyboard.Type("DR");  // one past each edge
  rig.tm.keyboard.Type("q");
  rig.Move();
  EXPECT_EQ(rig.LogNow(), rig.LogWithPlayerAt(20, 64, 0));
}

struct CellCase {
  char cell;
  int in_room;
  const char* shown;
};

TEST(MovePlayerInLevel, InRoomFollowsTheCellSteppedOnPathCodesBeing169To218) {
  const CellCase cases[] = {
      {'\xC4', 0, "On Path"}, {'\xBA', 0, "On Path"}, {'\xA9', 0, "On Path"},
      {'\xDA', 0, "On Path"}, {'\xDB', 1, "In Room"}, {'\xA8', 1, "In Room"},
      {' ', 1, "In Room"},    {'a', 1, "In Room"},    {'U', 1, "In Room"},
      {'\0', 1, "In Room"},
  };
  for (const CellCase& c : cases) {
    test::HandMadeGrid grid = test::FramedGrid();
    test::CellOf(grid, 10, 46) = c.cell;
    MoveRig rig(10, 45, 1, grid);
    rig.tm.keyboard.Type("R");
    rig.MoveUntilKeysRunOut();
    // Where char is signed, a cell such as C4 would show as -60 in a failure message; the cast
    // makes it 196.
    int code = static_cast<unsigned char>(c.cell);
    EXPECT_EQ(rig.LogNow(), rig.LogWithPlayerAt(10, 46, c.in_room)) << code;
    EXPECT_EQ(rig.TextFrom(9, 69), c.shown) << code;
  }
}

TEST(MovePlayerInLevel, BackOnTheInitialSpotInRoomComesFromTheLevelCell) {
  // The player goes to column 31 and back to 30. The record said 0, but the blank cell makes it 1,
  // while the panel for the initial spot keeps the recorded state.
  MoveRig rig(12, 30, 0);  // recorded on a path, standing on a blank
  rig.tm.keyboard.Type("RL");
  rig.MoveUntilKeysRunOut();
  EXPECT_EQ(rig.LogNow(), rig.LogWithPlayerAt(12, 30, 1));
  EXPECT_EQ(rig.TextFrom(4, 69), "On Path");
  EXPECT_EQ(rig.TextFrom(9, 69), "In Room");
}

TEST(MovePlayerInLevel, MissingLevelFileIsSaidAndTheRecordStays) {
  MoveRig rig;
  std::filesystem::remove(rig.tm.dir / "TrovData/Trov7.DAT");
  rig.MoveUntilKeysRunOut();
  EXPECT_TRUE(ScreenMatches(rig.tm.screen, "levels/screens/move_missing_level.txt"));
  // The first call stopped at its wait for a key; this one gets a key and returns.
  rig.tm.keyboard.Type("x");
  rig.Move();
  EXPECT_EQ(rig.tm.keyboard.pending(), 0u);
  EXPECT_EQ(rig.LogNow(), rig.before);
  EXPECT_FALSE(rig.tm.HasFile("TrovData/TROV7.DAT"));
}

TEST(MovePlayerInLevel, EmptyLevelFileCountsAsMissingAndIsRemoved) {
  MoveRig rig;
  rig.tm.WriteFile("TrovData/Trov7.DAT", "");
  rig.tm.keyboard.Type("x");
  rig.Move();
  EXPECT_EQ(rig.TextFrom(5, 20), "There is no Trov data file for level 7");
  EXPECT_FALSE(rig.tm.HasFile("TrovData/Trov7.DAT"));
  EXPECT_EQ(rig.LogNow(), rig.before);
}

}  // namespace
}  // namespace trov

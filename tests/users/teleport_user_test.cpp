/*
 * Runs TeleportUser from a common rig: a log of three players with the second on level 3, a file
 * for level 5 and a queue of keys. A confirmed teleport asks for a level, reads its file, rewrites
 * nine words of the player's record and stores the level and the remembered map in the player's
 * memory file. Files are compared byte for byte, so a stray write shows up too. Letting the keys
 * run out shows what has been written by a given prompt.
 */
#include "users/teleport_user.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/user_log.h"
#include "levels/hand_made_level.h"
#include "platform/keyboard.h"
#include "support/expected_screen.h"
#include "support/failure_code.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::CellOf;
using test::FailureCode;
using test::KeysExhausted;
using test::RandomBytes;
using test::ScreenMatches;
using test::SetWord;
using test::TestMachine;
namespace offset = test::user_offset;

constexpr char kMemoryFile[] = "TrovData/Game2.Dat";
// One record is 115 bytes, so adding this to a field's offset gives the field's place in the whole
// log.
constexpr size_t kPlayer = 115;  // the player's record is the log's second

// Level 5 lands on row 12, column 40. Its frame has a junction and its row 1
// a text, which the remembered map's own frame and blank row 1 must not take
// over; the letters just outside the 3 by 5 window must stay unseen.
test::HandMadeGrid Level5Grid() {
  // grid is indexed from 0 while CellOf counts from 1: grid[11] is row 12, and a replacement at 37
  // starts in column 38. The window is rows 11 to 13 and columns 38 to 42, with the landing place
  // on the X at its centre.
  test::HandMadeGrid grid = test::FramedGrid();
  grid[0] = test::Padded("  level row 1 holds a text", 65);
  CellOf(grid, 2, 20) = '\xCB';            // ╦
  grid[10].replace(37, 5, "b\xC4O\xB3w");  // row 11, columns 38 to 42: b─O│w
  grid[11].replace(37, 5, "ftXHU");
  // The literal is split because a hex escape takes as many hex digits as follow it, and D is one.
  grid[12].replace(37, 5,
                   "\xCD"
                   "D Vx");  // ═D Vx
  // These cells touch the window on its four sides and at two corners, so a window one row or
  // column too large would change the seen map.
  CellOf(grid, 12, 37) = 'c';
  CellOf(grid, 12, 43) = 'h';
  CellOf(grid, 10, 40) = 'l';
  CellOf(grid, 14, 40) = 'p';
  CellOf(grid, 11, 37) = 'W';
  CellOf(grid, 13, 43) = 'O';
  return grid;
}

// The remembered map after landing on level 5, cell by cell from the rules:
// the double frame without junctions, row 1 blank, the window translated.
test::HandMadeGrid Level5SeenMap() {
  test::HandMadeGrid seen;
  seen[0] = std::string(65, ' ');
  seen[1] = " \xC9" + std::string(62, '\xCD') + "\xBB";
  for (int r = 3; r <= 20; ++r) seen[r - 1] = " \xBA" + std::string(62, ' ') + "\xBA";
  seen[20] = " \xC8" + std::string(62, '\xCD') + "\xBC";
  // Line characters, blanks, D, U and the small x come through as they are; b, w and f turn into
  // !, while O, t, H and V turn into ?. The X at the landing place is left blank.
  seen[10].replace(37, 5, "!\xC4?\xB3!");  // !─?│!
  seen[11].replace(37, 5, "!? ?U");
  seen[12].replace(37, 5,
                   "\xCD"
                   "D ?x");  // ═D ?x
  return seen;
}

// Records 1 to 42: the level copy, then the remembered map, each cut to 65
// cells and followed by the record's other 15 bytes as they were.
std::string MemoryFileOf(const test::HandMadeGrid& level, const test::HandMadeGrid& seen,
                         std::string old_bytes) {
  // Shorter contents grow with zero bytes to 42 records, while longer ones keep their tail.
  if (old_bytes.size() < 42 * 80) old_bytes.resize(42 * 80, '\0');
  for (int k = 1; k <= 42; ++k) {
    const std::string& cells = k <= 21 ? level[k - 1] : seen[k - 22];
    // Record k starts at byte (k - 1) * 80, so the remembered map's first row, record 22, starts
    // at 1680. The cells must be 65 long, or the rest of the file would shift.
    old_bytes.replace((k - 1) * 80, 65, cells);
  }
  return old_bytes;
}

// Player 2 of three, "Sable Wren", on level 3 at row 9, column 30, with every
// field the teleport writes holding something else first.
struct TeleportRig {
  TeleportRig() {
    std::string player = test::PlayerBytes("Sable Wren", 3, 9, 30, 41);
    SetWord(player, offset::kInRoom, 0);
    SetWord(player, offset::kCloaked, 0);
    SetWord(player, offset::kLevelWord1, 4);
    SetWord(player, offset::kLevelWord2, -5);
    SetWord(player, offset::kLevelWord3, 6);
    SetWord(player, offset::kTeleportLevel, 9);
    before = test::UserRecordBytes(1, "First Player", 1) + player +
             test::UserRecordBytes(1, "Third Player", 3);
    tm.WriteFile("Trov.Log", before);
    std::filesystem::create_directory(tm.dir / "TrovData");
    tm.WriteFile("TrovData/Trov5.DAT", test::LevelFileBytes(5, " 12", " 40", Level5Grid()));
    log_file = OpenUserLog(tm.files);
  }
  void Teleport() { TeleportUser(tm.cx, log_file, user); }
  void TeleportUntilKeysRunOut() { EXPECT_THROW(Teleport(), KeysExhausted); }
  // Confirms, types the level, passes the first prompt.
  void Order(const std::string& level) {
    // The queue ends with a blank for the prompt before the beam; a test that wants the call to
    // return adds a second one for the last prompt.
    tm.keyboard.Type("y");
    tm.keyboard.Type(level + "\r");
    tm.keyboard.Type(" ");
  }
  std::string LogNow() { return tm.ReadFile("Trov.Log"); }
  // Starting from the full log keeps the other two players in the comparison. The landing puts the
  // player in a room and cloaked, and clears the three level words and the pending teleport.
  std::string LogAfterLanding(int level, int row, int column) const {
    std::string expected = before;
    SetWord(expected, kPlayer + offset::kLevel, level);
    SetWord(expected, kPlayer + offset::kRow, row);
    SetWord(expected, kPlayer + offset::kColumn, column);
    SetWord(expected, kPlayer + offset::kInRoom, 1);
    SetWord(expected, kPlayer + offset::kCloaked, 1);
    SetWord(expected, kPlayer + offset::kLevelWord1, 0);
    SetWord(expected, kPlayer + offset::kLevelWord2, 0);
    SetWord(expected, kPlayer + offset::kLevelWord3, 0);
    SetWord(expected, kPlayer + offset::kTeleportLevel, 0);
    return expected;
  }
  std::string TextFrom(int row, int column) {
    std::string text(tm.screen.RowText(row).substr(static_cast<size_t>(column - 1)));
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  TestMachine tm;
  std::string before;
  std::int64_t user = 2;
  int log_file = 0;
};

TEST(TeleportUser, AsksTheCaptainFirst) {
  TeleportRig rig;
  rig.TeleportUntilKeysRunOut();
  EXPECT_TRUE(ScreenMatches(rig.tm.screen, "users/screens/teleport_question.txt"));
}

TEST(TeleportUser, AnyKeyButYCancelsWithoutAskingForALevel) {
  {
    TeleportRig rig;
    rig.tm.keyboard.Type("n");
    rig.TeleportUntilKeysRunOut();
    EXPECT_TRUE(ScreenMatches(rig.tm.screen, "users/screens/teleport_cancel.txt"));
  }
  for (const std::string& key : std::vector<std::string>{"n", "N", "x", "\r", ExtendedKey(72)}) {
    TeleportRig rig;
    std::string old_memory = RandomBytes(42 * 80, 7);
    rig.tm.WriteFile(kMemoryFile, old_memory);
    rig.tm.keyboard.Press(key);
    rig.tm.keyboard.Type(" ");
    rig.Teleport();
    EXPECT_EQ(rig.tm.keyboard.pending(), 0u);
    EXPECT_EQ(rig.TextFrom(18, 1), "");
    EXPECT_EQ(rig.LogNow(), rig.before);
    EXPECT_EQ(rig.tm.ReadFile(kMemoryFile), old_memory);
  }
}

TEST(TeleportUser, YInEitherCaseAsksForTheLevel) {
  for (const char* yes : {"y", "Y"}) {
    TeleportRig rig;
    rig.tm.keyboard.Type(yes);
    rig.tm.keyboard.Type("5\r");
    rig.TeleportUntilKeysRunOut();
    EXPECT_TRUE(ScreenMatches(rig.tm.screen, "users/screens/teleport_order.txt")) << yes;
    EXPECT_EQ(rig.LogNow(), rig.before);  // nothing yet
  }
}

TEST(TeleportUser, BeamsDownWritingTheRecordAndANewMemoryFileBeforeTheLastKey) {
  TeleportRig rig;
  rig.Order("5");
  rig.TeleportUntilKeysRunOut();
  EXPECT_TRUE(ScreenMatches(rig.tm.screen, "users/screens/teleport_beam.txt"));
  EXPECT_EQ(rig.LogNow(), rig.LogAfterLanding(5, 12, 40));
  std::string level = test::LevelFileBytes(5, " 12", " 40", Level5Grid());
  EXPECT_EQ(rig.tm.ReadFile("TrovData/Trov5.DAT"), level);  // only read
  EXPECT_EQ(rig.tm.ReadFile(kMemoryFile), MemoryFileOf(Level5Grid(), Level5SeenMap(), ""));
}

TEST(TeleportUser, ReturnsAfterTheLastKeyWithOnlyTheLogOpen) {
  TeleportRig rig;
  rig.Order("5");
  rig.tm.keyboard.Type(" ");
  rig.Teleport();
  EXPECT_EQ(rig.tm.keyboard.pending(), 0u);
  // The log holds number 1, so 2 being free means the level and memory files were closed.
  EXPECT_EQ(rig.tm.files.FreeFile(), 2);
  EXPECT_EQ(rig.user, 2);
  EXPECT_EQ(rig.TextFrom(23, 1), "");
}

TEST(TeleportUser, AnExistingMemoryFileIsOverwrittenInPlace) {
  TeleportRig rig;
  // Of these 45 records the last three must survive, and so must the 15 spare bytes in each of the
  // first 42. The other spelling must be found as the same file, with no second one beside it.
  std::string old_memory = RandomBytes(45 * 80, 8);
  rig.tm.WriteFile("TrovData/GAME2.DAT", old_memory);  // as the game spelt it
  rig.Order("5");
  rig.tm.keyboard.Type(" ");
  rig.Teleport();
  std::string expected = MemoryFileOf(Level5Grid(), Level5SeenMap(), old_memory);
  EXPECT_EQ(expected.substr(42 * 80), old_memory.substr(42 * 80));  // records 43 on kept
  EXPECT_EQ(rig.tm.ReadFile("TrovData/GAME2.DAT"), expected);
  EXPECT_FALSE(rig.tm.HasFile(kMemoryFile));
}

TEST(TeleportUser, TeleportingToTheLevelThePlayerIsOnResetsThePosition) {
  TeleportRig rig;
  rig.Order("3");
  rig.tm.keyboard.Type(" ");
  rig.tm.WriteFile("TrovData/Trov3.DAT", test::LevelFileBytes(3, " 12", " 40", Level5Grid()));
  rig.Teleport();
  EXPECT_EQ(rig.LogNow(), rig.LogAfterLanding(3, 12, 40));
  EXPECT_EQ(rig.tm.ReadFile(kMemoryFile), MemoryFileOf(Level5Grid(), Level5SeenMap(), ""));
}

// The window would cover columns 62 to 66, but the grid ends at 65. Column 65 keeps the frame of
// the remembered map, and reading further would run off the row.
TEST(TeleportUser, ALandingInColumn64SeesNothingBeyondTheGrid) {
  test::HandMadeGrid grid = test::FramedGrid();
  CellOf(grid, 10, 62) = 'b';
  CellOf(grid, 10, 63) = 'O';
  CellOf(grid, 10, 64) = 'X';
  test::HandMadeGrid seen = test::FramedGrid();
  CellOf(seen, 10, 62) = '!';
  CellOf(seen, 10, 63) = '?';
  TeleportRig rig;
  rig.tm.WriteFile("TrovData/Trov5.DAT", test::LevelFileBytes(5, " 10", " 64", grid));
  rig.Order("5");
  rig.tm.keyboard.Type(" ");
  rig.Teleport();
  EXPECT_EQ(rig.LogNow(), rig.LogAfterLanding(5, 10, 64));
  EXPECT_EQ(rig.tm.ReadFile(kMemoryFile), MemoryFileOf(grid, seen, ""));
}

TEST(TeleportUser, MissingLevelFileIsReportedAndNothingChanges) {
  {
    TeleportRig rig;
    rig.Order("9");
    rig.TeleportUntilKeysRunOut();
    EXPECT_TRUE(ScreenMatches(rig.tm.screen, "users/screens/teleport_missing.txt"));
  }

  struct Case {
    const char* typed;
    const char* name;
  };
  // Nothing typed counts as 0 and 5e1 as 50. A fraction stays in the name: cutting 5.5 to 5 would
  // find the rig's level 5 file and teleport there.
  const Case cases[] = {
      {"9", "TrovData\\Trov9.dat"},
      {"0", "TrovData\\Trov0.dat"},
      {"", "TrovData\\Trov0.dat"},
      {"-3", "TrovData\\Trov-3.dat"},
      {"5e1", "TrovData\\Trov50.dat"},
      // Only whole levels have files.
      {"5.5", "TrovData\\Trov5.5.dat"},
      {".5", "TrovData\\Trov.5.dat"},
      {"1E-10", "TrovData\\Trov1E-10.dat"},
  };
  for (const Case& c : cases) {
    TeleportRig rig;
    std::string old_memory = RandomBytes(42 * 80, 9);
    rig.tm.WriteFile(kMemoryFile, old_memory);
    rig.Order(c.typed);
    rig.tm.keyboard.Type(" ");
    rig.Teleport();
    EXPECT_EQ(rig.TextFrom(12, 18), std::string("Missing file => ") + c.name) << c.typed;
    EXPECT_EQ(rig.LogNow(), rig.before) << c.typed;
    EXPECT_EQ(rig.tm.ReadFile(kMemoryFile), old_memory) << c.typed;
    // The exact list shows that looking for the level did not create an empty file for it.
    EXPECT_EQ(test::RegularFilesUnder(rig.tm.dir / "TrovData"),
              (std::set<std::string>{"Game2.Dat", "Trov5.DAT"}))
        << c.typed;
  }
}

TEST(TeleportUser, ANumberBeyondASixteenBitFieldIsOverflowAndNothingIsWritten) {
  struct Case {
    const char* typed;
    const char* row;
    const char* column;
  };
  // A field holds -32768 to 32767, and each case has one number outside that range: the level, the
  // row or the column.
  const Case cases[] = {
      {"40000", " 12", " 40"},
      {"5", " 70000", " 40"},
      {"5", " 12", "-32769"},
  };
  for (const Case& c : cases) {
    TeleportRig rig;
    std::string level = c.typed;
    // The file exists under the number typed, so 40000 fails on its size and not as a missing
    // level.
    rig.tm.WriteFile("TrovData/Trov" + level + ".DAT",
                     test::LevelFileBytes(5, c.row, c.column, Level5Grid()));
    rig.Order(level);
    EXPECT_EQ(FailureCode([&] { rig.Teleport(); }), 6) << c.typed << c.row << c.column;
    EXPECT_EQ(rig.LogNow(), rig.before);
    EXPECT_FALSE(rig.tm.HasFile(kMemoryFile));
  }
}

}  // namespace
}  // namespace trov

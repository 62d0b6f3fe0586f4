/*
 * Shows one player's remembered map, title and inventory through ShowPlayerView and checks the
 * screen, then that the log and the memory file are unchanged. PlayerViewRig writes a three-player
 * log and, unless told otherwise, a memory file whose first half holds decoy text that would stand
 * out if drawn. Most checks let the key script run out, so that the screen is read while the
 * prompt waits; the others type one key and look at what remains after the return.
 */
#include "levels/show_player_view.h"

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
using test::TestMachine;
namespace offset = test::user_offset;

// The 2 is the number of the player on view, the same one Show passes.
constexpr char kMemoryFile[] = "TrovData/Game2.DAT";
const std::string kAllItems(20, '1');

// The level copy is all Z and the remembered map's row 1 holds a text: the
// view shows neither. Bytes 66 to 80 are the game's, here random.
std::string MemoryFileBytes() {
  test::HandMadeGrid seen = test::FramedGrid();
  seen[0] = "remembered map row 1 is not shown";
  seen[9].replace(29, 5, "\xC4!U?\xC4");   // row 10, columns 30 to 34: ─!U?─
  // The x falls on column 40 of row 11, the square where the rig's player stands.
  seen[10].replace(37, 5, "\xB3 x \xB3");  // row 11, columns 38 to 42: │ x │
  // The bytes must come out the same on each call, since a test builds the file anew to compare it
  // with the one on disk.
  std::string game_bytes = test::RandomBytes(42 * 15, 3);
  std::string bytes;
  for (int k = 1; k <= 42; ++k) {
    // Records 1 to 21 are the level copy and 22 to 42 the map rows 1 to 21, so record 31 takes
    // seen[9], row 10. Each has 65 cells and 15 game bytes, 80 in all.
    std::string cells = k <= 21 ? std::string(65, 'Z') : test::Padded(seen[k - 22], 65);
    bytes += cells + game_bytes.substr((k - 1) * 15, 15);
  }
  return bytes;
}

// Record 2 of a three-player log is the player on view: level 1, row 11,
// column 40.
struct PlayerViewRig {
  explicit PlayerViewRig(const std::string& name, const std::string& inventory = kAllItems,
                         bool with_memory_file = true) {
    std::string player = test::PlayerBytes(name, 1, 11, 40, 21);
    // The inventory given must be 20 characters long; any other length would shift the rest of the
    // log.
    player.replace(offset::kInventory, 20, inventory);
    log_bytes = test::UserRecordBytes(1, "First Player", 1) + player +
                test::UserRecordBytes(1, "Third Player", 3);
    tm.WriteFile("Trov.Log", log_bytes);
    // The directory is made in either case, so a test without the memory file lacks the file
    // alone.
    std::filesystem::create_directory(tm.dir / "TrovData");
    if (with_memory_file) tm.WriteFile(kMemoryFile, MemoryFileBytes());
    log_file = OpenUserLog(tm.files);
  }
  void Show() { ShowPlayerView(tm.cx, log_file, 2); }
  // Until the key script runs out: the screen as the prompt waits.
  void ShowUntilThePrompt() { EXPECT_THROW(Show(), KeysExhausted); }
  // Screen row `row` from `column` on, trailing blanks dropped.
  std::string TextFrom(int row, int column) { return test::RowBytes(tm.screen, row, column); }
  // Closes the log before reading it, so this comes last in a test: the rig cannot show the view
  // again, and a check of free file numbers has to come earlier.
  std::string LogNow() {
    tm.files.Close(log_file);
    return tm.ReadFile("Trov.Log");
  }

  TestMachine tm;
  std::string log_bytes;
  int log_file = 0;
};

// The list starts in row 6, so the twentieth item lands in row 25, the last one, where a line feed
// after the text would scroll the screen.
TEST(ShowPlayerView, TwentyItemsReachRowTwentyFiveWithoutScrolling) {
  PlayerViewRig rig("Marla Thistlewood");
  rig.ShowUntilThePrompt();
  EXPECT_TRUE(ScreenMatches(rig.tm.screen, "levels/screens/player_view_twenty_items.txt"));
}

TEST(ShowPlayerView, ReturnsAfterAKeyHavingOnlyRead) {
  PlayerViewRig rig("Marla Thistlewood");
  rig.tm.keyboard.Type("x");
  rig.Show();
  EXPECT_EQ(rig.tm.keyboard.pending(), 0u);
  EXPECT_EQ(rig.TextFrom(25, 1), std::string(66, ' ') + "Gold Coins");  // the prompt wiped
  EXPECT_EQ(rig.tm.files.FreeFile(), 2);  // the memory file closed, the log left open
  EXPECT_EQ(rig.tm.ReadFile(kMemoryFile), MemoryFileBytes());
  EXPECT_EQ(rig.LogNow(), rig.log_bytes);
}

struct InventoryCase {
  const char* inventory;
  const char* row6;
  const char* row7;
};

TEST(ShowPlayerView, ListsTheItemsWhoseSwitchIsOneAndEmptyOnlyForTwentyZeros) {
  // Listed items close up without gaps: switches 3 and 17 fill rows 6 and 7. Any character other
  // than 1 lists nothing, but a 2 or a blank among the zeros is enough to suppress Empty.
  const InventoryCase cases[] = {
      {"00100000000000001000", "Magic Sword", "Pearl Necklace"},
      {"00000000000000000000", "  Empty", ""},
      {"02000000200000000020", "", ""},  // nothing carried, yet not "Empty"
      {"0000000000000000000 ", "", ""},
      {"1000000000000000000X", "Hunting Knife", ""},
      {"00000000000000000001", "Gold Coins", ""},
  };
  for (const InventoryCase& c : cases) {
    PlayerViewRig rig("Marla Thistlewood", c.inventory);
    rig.ShowUntilThePrompt();
    EXPECT_EQ(rig.TextFrom(4, 67), "Inventory") << c.inventory;
    EXPECT_EQ(rig.TextFrom(6, 67), c.row6) << c.inventory;
    EXPECT_EQ(rig.TextFrom(7, 67), c.row7) << c.inventory;
    EXPECT_EQ(rig.TextFrom(8, 67), "") << c.inventory;
  }
}

struct TitleCase {
  const char* name;
  int column;
};

TEST(ShowPlayerView, TitleStandsLeftOfColumnTwentySevenByHalfTheName) {
  // The column is 27 less half the name's length, rounded down: 12 letters give 27 - 6 = 21, and
  // 31 give 27 - 15 = 12.
  const TitleCase cases[] = {
      {"Al", 26},
      {"Q", 27},
      {"Juniper Vale", 21},
      {"A Name Of Thirty One Characters", 12},
  };
  for (const TitleCase& c : cases) {
    // Twenty zeros keep the inventory out of row 23, which is compared to its end.
    PlayerViewRig rig(c.name, std::string(20, '0'));
    rig.ShowUntilThePrompt();
    std::string title = std::string("\" ") + c.name + "'s View of Trov \"";
    EXPECT_EQ(rig.TextFrom(23, 1), std::string(c.column - 1, ' ') + title) << c.name;
  }
}

TEST(ShowPlayerView, MissingMemoryFileIsSaidAndNothingIsMade) {
  PlayerViewRig rig("Marla Thistlewood", kAllItems, false);
  rig.ShowUntilThePrompt();
  EXPECT_TRUE(ScreenMatches(rig.tm.screen, "levels/screens/player_view_missing.txt"));
  EXPECT_FALSE(rig.tm.HasFile(kMemoryFile));
}

TEST(ShowPlayerView, EmptyMemoryFileCountsAsMissingAndIsRemoved) {
  PlayerViewRig rig("Marla Thistlewood", kAllItems, false);
  // Written after the rig opened the log, in place of the memory file it left out.
  rig.tm.WriteFile(kMemoryFile, "");
  rig.tm.keyboard.Type("x");
  rig.Show();
  EXPECT_EQ(rig.TextFrom(5, 20), "There is no Trov data file for user Marla Thistlewood");
  EXPECT_FALSE(rig.tm.HasFile(kMemoryFile));
  EXPECT_EQ(rig.LogNow(), rig.log_bytes);
}

}  // namespace
}  // namespace trov

/*
 * Runs the inventory editor on a hand-made log with scripted answers, then checks the screen or
 * the stored bytes. Each test writes Trov.Log, opens it and passes the number of the record to
 * edit, counted from 1. A script ending in Q lets EditInventory return; one that runs out throws
 * KeysExhausted at the next prompt, and the screen then still holds what was drawn for it.
 */
#include "users/edit_inventory.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "data/hand_made_bytes.h"
#include "data/user_log.h"
#include "support/expected_screen.h"
#include "support/test_machine.h"
#include "users/review_fixture.h"

namespace trov {
namespace {

using test::KeysExhausted;
using test::LogOf;
using test::Marla;
using test::PatchedText;
using test::Player;
using test::RecordInFile;
using test::ScreenMatches;
using test::TestMachine;
using test::UserRecordBytes;
namespace offset = test::offset;

TEST(EditInventory, ListsTheTwentyItemsWithTheOptions) {
  TestMachine tm;
  tm.WriteFile("Trov.Log", LogOf({Player("SYSOP"), Player("Other"), Marla()}));
  int log = OpenUserLog(tm.files);
  std::int64_t current = 3;
  // No keys are scripted, so the first prompt throws and leaves the freshly drawn list to compare.
  EXPECT_THROW(EditInventory(tm.cx, log, current), KeysExhausted);
  EXPECT_TRUE(ScreenMatches(tm.screen, "users/screens/inventory_list.txt"));
}

// One typed answer with the 20 switches, one character per item, as stored before it.
struct Answer {
  const char* typed;
  const char* before;
  const char* after;  // the stored switches after the answer
};

// GoogleTest prints a parameter with this when a case fails, so the report names the answer and
// the starting switches.
std::ostream& operator<<(std::ostream& out, const Answer& a) {
  return out << "\"" << a.typed << "\" on " << a.before;
}

class EditInventoryAnswers : public ::testing::TestWithParam<Answer> {};

// The player is record 2 of three, with random bytes in every other field:
// only the switches may change, and only in that record.
TEST_P(EditInventoryAnswers, ChangesOnlyTheSwitchesNamed) {
  const Answer& a = GetParam();
  TestMachine tm;
  // Different seeds give the neighbours other bytes than the player, so a write to the wrong
  // record shows up.
  std::string first = UserRecordBytes(1, "First", 11);
  std::string player = PatchedText(UserRecordBytes(1, "Edited", 12), offset::kInventory, a.before);
  std::string third = UserRecordBytes(1, "Third", 13);
  tm.WriteFile("Trov.Log", first + player + third);
  // The first Enter ends the answer under test; Q and Enter then leave the editor. No key may be
  // left over, which shows that the answer took exactly one line.
  tm.keyboard.Type(std::string(a.typed) + "\rq\r");
  int log = OpenUserLog(tm.files);
  std::int64_t current = 2;
  EditInventory(tm.cx, log, current);
  EXPECT_EQ(tm.keyboard.pending(), 0u);
  EXPECT_EQ(current, 2);
  // The editor leaves the log open for its caller, and the test closes it before reading the file
  // from disk.
  EXPECT_TRUE(tm.files.IsOpen(log));
  tm.files.Close(log);
  EXPECT_EQ(tm.ReadFile("Trov.Log"),
            first + PatchedText(player, offset::kInventory, a.after) + third);
}

// A number flips one switch: 7 turns the seventh character from 0 to 1, and 07 turns it back.
// Blanks, quotes and leading zeros around a number from 1 to 20 do no harm; a sign, a decimal
// point or a letter after it makes the answer void. F flips each of the first fifteen by itself,
// so 1, Y and blank become 0 and 0 becomes 1, whereas O sets all fifteen to 1 whatever they held.
INSTANTIATE_TEST_SUITE_P(
    Typed, EditInventoryAnswers,
    ::testing::Values(
        Answer{"7", "00000000000000000000", "00000010000000000000"},
        Answer{"  7  ", "00000000000000000000", "00000010000000000000"},
        Answer{"07", "00000010000000000000", "00000000000000000000"},
        Answer{"\" 007 \"", "00000000000000000000", "00000010000000000000"},
        Answer{"20", "11111111111111111111", "11111111111111111110"},
        Answer{"1", "Y0000000000000000000", "00000000000000000000"},  // any but 0 is carried
        Answer{"16", "00000000000000000000", "00000000000000010000"},
        // Nothing changes:
        Answer{"0", "10101010101010101010", "10101010101010101010"},
        Answer{"21", "10101010101010101010", "10101010101010101010"},
        Answer{"", "10101010101010101010", "10101010101010101010"},
        Answer{"5A", "10101010101010101010", "10101010101010101010"},
        Answer{"-3", "10101010101010101010", "10101010101010101010"},
        Answer{"+3", "10101010101010101010", "10101010101010101010"},
        Answer{"3.0", "10101010101010101010", "10101010101010101010"},
        Answer{"1 2", "10101010101010101010", "10101010101010101010"},
        Answer{"00000000000000000000021", "10101010101010101010", "10101010101010101010"},
        Answer{"X", "10101010101010101010", "10101010101010101010"},
        // The first fifteen at once; the valuables 16 to 20 stay.
        Answer{"F", "00000000000000000000", "11111111111111100000"},
        Answer{"f", "11111111111111100000", "00000000000000000000"},
        Answer{"F", "1Y 01010101010101234", "00010101010101001234"},
        Answer{"  o", "00000000000000100000", "11111111111111100000"},
        Answer{"O", "0Y 00000000000011111", "11111111111111111111"}));

TEST(EditInventory, RedrawsFromTheFileAfterEachChange) {
  TestMachine tm;
  tm.WriteFile("Trov.Log", LogOf({Marla()}));
  tm.keyboard.Type("3\r");
  int log = OpenUserLog(tm.files);
  std::int64_t current = 1;
  EXPECT_THROW(EditInventory(tm.cx, log, current), KeysExhausted);
  // Item 3 was not carried; the list asked for the next answer shows it carried.
  EXPECT_EQ(std::string(tm.screen.RowText(6).substr(4, 29)), "  3) Magic Sword .......  Yes");
  // The log is still open after the throw, so the record can be read back: the change was stored
  // before the next prompt.
  EXPECT_EQ(ReadUser(tm.files, log, 1).Inventory, "11110000100000010001");
}

TEST(EditInventory, QuitReturnsWithTheSwitchesAsTheyWere) {
  TestMachine tm;
  std::string record = UserRecordBytes(1, "Player", 5);
  tm.WriteFile("Trov.Log", record);
  // The command is taken in lower case and with blanks around it.
  tm.keyboard.Type(" q \r");
  int log = OpenUserLog(tm.files);
  std::int64_t current = 1;
  EditInventory(tm.cx, log, current);
  EXPECT_EQ(tm.keyboard.pending(), 0u);
  EXPECT_EQ(RecordInFile(tm, 1), record);
}

}  // namespace
}  // namespace trov

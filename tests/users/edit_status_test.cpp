/*
 * Runs EditStatus with scripted keys and checks what it leaves in the log, on the screen and on
 * the clock. Each test writes Trov.Log, opens it and calls the editor with a record number counted
 * from 1. Where the script ends in Q the editor can return and the stored bytes are compared;
 * where it stops earlier, KeysExhausted ends the call and leaves the screen as it stood at that
 * prompt. Expected records are patched by hand at fixed offsets, so a stray change elsewhere in
 * the record shows up too.
 */
#include "users/edit_status.h"

#include <cstdint>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "data/hand_made_bytes.h"
#include "data/user_log.h"
#include "platform/failure.h"
#include "support/expected_screen.h"
#include "support/failure_code.h"
#include "support/test_machine.h"
#include "users/review_fixture.h"

namespace trov {
namespace {

using test::FailureCode;
using test::FreeSlot;
using test::KeysExhausted;
using test::LogOf;
using test::Marla;
using test::Patched16;
using test::Patched32;
using test::PatchedText;
using test::Player;
using test::RecordInFile;
using test::ScreenMatches;
using test::TestMachine;
using test::UserRecordBytes;
namespace offset = test::offset;

// Columns count from 1. On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so
// the result is empty.
std::string RowFrom(const TestMachine& tm, int row, int column) {
  std::string text(tm.screen.RowText(row).substr(static_cast<size_t>(column - 1)));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Random bytes around the four counters, so that every other byte is seen to
// come back as it was.
std::string Counters(int minutes, int moves, std::int64_t points, std::int64_t cash,
                     unsigned seed = 21) {
  // The records before and after an edit must use the same seed, or their filler would differ. The
  // four patches cover bytes 51 to 62 without overlapping: two bytes each for minutes and moves,
  // four each for points and cash.
  std::string bytes = UserRecordBytes(1, "Edited", seed);
  bytes = Patched16(bytes, offset::kMinutesRan, minutes);
  bytes = Patched16(bytes, offset::kMovesLeft, moves);
  bytes = Patched32(bytes, offset::kPoints, points);
  return Patched32(bytes, offset::kCash, cash);
}

TEST(EditStatus, DrawsTheEditMenuBesideTheStatus) {
  TestMachine tm;
  tm.WriteFile("Trov.Log", LogOf({Player("SYSOP"), FreeSlot(), Marla()}));
  int log = OpenUserLog(tm.files);
  std::int64_t current = 3;
  // No key is queued, so the editor draws its first screen and then throws at its first wait for a
  // key.
  EXPECT_THROW(EditStatus(tm.cx, log, current), KeysExhausted);
  EXPECT_TRUE(ScreenMatches(tm.screen, "users/screens/edit_menu.txt"));
}

// One visit to the editor: the keys, the points and cash before it, and all four counters expected
// after it. A refused value is expressed by repeating the old counter.
struct NumberEdit {
  const char* keys;  // after them, Q ends the editor
  std::int64_t points, cash;
  int minutes_after, moves_after;
  std::int64_t points_after, cash_after;
};

// GoogleTest prints the parameter of a failing case through this, so the report names the keys.
std::ostream& operator<<(std::ostream& out, const NumberEdit& e) {
  return out << "keys \"" << e.keys << "\"";
}

class EditStatusNumbers : public ::testing::TestWithParam<NumberEdit> {};

// Before every edit: 34 minutes and 120 moves; points and cash as given.
TEST_P(EditStatusNumbers, StoresAcceptedValuesRoundedAndNothingElse) {
  const NumberEdit& e = GetParam();
  TestMachine tm;
  std::string before = Counters(34, 120, e.points, e.cash);
  std::string neighbour = UserRecordBytes(1, "Neighbour", 22);
  // The edited record is the second one, so a write to the wrong position would damage the
  // neighbour or miss the target.
  tm.WriteFile("Trov.Log", neighbour + before);
  tm.keyboard.Type(std::string(e.keys) + "q");
  int log = OpenUserLog(tm.files);
  std::int64_t current = 2;
  EditStatus(tm.cx, log, current);
  // A key left over would mean that the editor returned early, for example by taking an earlier
  // key as Q.
  EXPECT_EQ(tm.keyboard.pending(), 0u);
  EXPECT_EQ(current, 2);
  // The editor works on a log its caller opened and must leave it open; closing it is up to the
  // caller, as the next line does.
  EXPECT_TRUE(tm.files.IsOpen(log));
  tm.files.Close(log);
  std::string after = Counters(e.minutes_after, e.moves_after, e.points_after, e.cash_after);
  // Comparing the whole file also catches a changed neighbour and a file that grew or shrank.
  EXPECT_EQ(tm.ReadFile("Trov.Log"), neighbour + after);
}

// Halves round to the even number: 12.5 stores 12, 13.5 stores 14. The range is checked on the
// value as typed, so 0.9 points are refused although they would round to 1. An answer out of range
// keeps the old value, while text that is no number is asked for again. A raise in cash is added
// to the points: from -50 to 100 is 150, so 200 points become 350. With -900 points a raise of 100
// gives -800, stored as 800.
INSTANTIATE_TEST_SUITE_P(
    Ranges, EditStatusNumbers,
    ::testing::Values(
        // Minutes: 0 to 999.
        NumberEdit{"A999\r", 10, 10, 999, 120, 10, 10},
        NumberEdit{"a1000\r", 10, 10, 34, 120, 10, 10},
        NumberEdit{"A-1\r", 10, 10, 34, 120, 10, 10}, NumberEdit{"A0\r", 10, 10, 0, 120, 10, 10},
        NumberEdit{"A\r", 10, 10, 0, 120, 10, 10},  // an empty answer is 0
        NumberEdit{"A12.5\r", 10, 10, 12, 120, 10, 10},
        NumberEdit{"A13.5\r", 10, 10, 14, 120, 10, 10},
        NumberEdit{"A 0.5 \r", 10, 10, 0, 120, 10, 10},
        NumberEdit{"A999.2\r", 10, 10, 34, 120, 10, 10},    // beyond 999 before rounding
        NumberEdit{"Aabc\r77\r", 10, 10, 77, 120, 10, 10},  // asked again
        // Moves: 0 to 999.
        NumberEdit{"B500\r", 10, 10, 34, 500, 10, 10},
        NumberEdit{"b1000\r", 10, 10, 34, 120, 10, 10},
        NumberEdit{"B1E2\r", 10, 10, 34, 100, 10, 10},
        // Points: 1 to 1,000,000.
        NumberEdit{"C0\r", 10, 10, 34, 120, 10, 10}, NumberEdit{"C1\r", 10, 10, 34, 120, 1, 10},
        NumberEdit{"C1000000\r", 10, 10, 34, 120, 1000000, 10},
        NumberEdit{"C1000001\r", 10, 10, 34, 120, 10, 10},
        NumberEdit{"c2.5\r", 10, 10, 34, 120, 2, 10}, NumberEdit{"C0.9\r", 10, 10, 34, 120, 10, 10},
        // Cash: 0 to 1,000,000; a raise adds to the points, a cut does not.
        NumberEdit{"D1500\r", 200, 1000, 34, 120, 700, 1500},
        NumberEdit{"d100\r", 200, 1500, 34, 120, 200, 100},
        NumberEdit{"D1000\r", 200, 1000, 34, 120, 200, 1000},
        NumberEdit{"D0\r", 200, 1000, 34, 120, 200, 0},
        NumberEdit{"D1000000\r", 0, 0, 34, 120, 1000000, 1000000},
        NumberEdit{"D1000001\r", 200, 1000, 34, 120, 200, 1000},
        NumberEdit{"D-1\r", 200, -50, 34, 120, 200, -50},
        NumberEdit{"D100\r", -900, 0, 34, 120, 800, 100},   // points made positive
        NumberEdit{"D100\r", 200, -50, 34, 120, 350, 100},  // out of debt
        // A half in the raise: 201.5 points round to 202, 1000.5 cash to 1000.
        NumberEdit{"D1000.5\r", 201, 1000, 34, 120, 202, 1000},
        NumberEdit{"D1001.5\r", 200, 1000, 34, 120, 202, 1002},
        // Two edits in one visit.
        NumberEdit{"A5\rB6\r", 10, 10, 5, 6, 10, 10}));

// The raise of 1000 is within the range for cash, but it takes the points to 2147484000, past the
// 32-bit limit of 2147483647.
TEST(EditStatus, PointsBeyondThirtyTwoBitsAreOverflow) {
  TestMachine tm;
  tm.WriteFile("Trov.Log", Counters(34, 120, 2147483000, 0));
  tm.keyboard.Type("D1000\rq");
  int log = OpenUserLog(tm.files);
  std::int64_t current = 1;
  EXPECT_EQ(FailureCode([&] { EditStatus(tm.cx, log, current); }), error_code::kOverflow);
}

// The keys include the E that opens the prompt; before and after are the stored cloak value.
struct CloakAnswer {
  const char* keys;
  int before, after;
};

std::ostream& operator<<(std::ostream& out, const CloakAnswer& c) {
  return out << "keys \"" << c.keys << "\" on " << c.before;
}

class EditStatusCloak : public ::testing::TestWithParam<CloakAnswer> {};

TEST_P(EditStatusCloak, TakesOnlyYOrN) {
  const CloakAnswer& c = GetParam();
  TestMachine tm;
  std::string before = Patched16(UserRecordBytes(1, "Edited", 31), offset::kCloaked, c.before);
  tm.WriteFile("Trov.Log", before);
  tm.keyboard.Type(std::string(c.keys) + "q");
  int log = OpenUserLog(tm.files);
  std::int64_t current = 1;
  EditStatus(tm.cx, log, current);
  EXPECT_EQ(tm.keyboard.pending(), 0u);
  // Only the two bytes of the cloak value may differ from the record as written.
  EXPECT_EQ(RecordInFile(tm, 1), Patched16(before, offset::kCloaked, c.after));
}

// Both cases of each letter count. A stored 7 shows that N writes 0 whatever was there. In the
// case with x, Enter, 1, q and a blank before Y, the prompt must pass over all five; the q must
// not leave the editor.
INSTANTIATE_TEST_SUITE_P(Keys, EditStatusCloak,
                         ::testing::Values(CloakAnswer{"Ey", 0, 1}, CloakAnswer{"eY", 0, 1},
                                           CloakAnswer{"EN", 1, 0}, CloakAnswer{"En", 7, 0},
                                           CloakAnswer{"Ex\r1q Y", 0, 1}, CloakAnswer{"EY", 1, 1}));

TEST(EditStatus, CloakPromptTakesNoEcho) {
  TestMachine tm;
  tm.WriteFile("Trov.Log", LogOf({Marla()}));
  tm.keyboard.Type("Ex");
  int log = OpenUserLog(tm.files);
  std::int64_t current = 1;
  EXPECT_THROW(EditStatus(tm.cx, log, current), KeysExhausted);
  // The refused x must not appear. The prompt fills columns 30 to 53 and one blank follows, which
  // puts the cursor at column 55.
  EXPECT_EQ(RowFrom(tm, 13, 30), "..... Cloaked <Yes/No> ?");
  EXPECT_EQ(tm.screen.row(), 13);
  EXPECT_EQ(tm.screen.column(), 55);
}

struct Prompt {
  char key;
  int row;
  const char* text;  // from column 30, "? " of the line input included
};

std::ostream& operator<<(std::ostream& out, const Prompt& p) { return out << "key " << p.key; }

class EditStatusPrompts : public ::testing::TestWithParam<Prompt> {};

TEST_P(EditStatusPrompts, ClearsTheMenuAndAsksOnTheFieldsRow) {
  const Prompt& p = GetParam();
  TestMachine tm;
  tm.WriteFile("Trov.Log", LogOf({Player("SYSOP"), FreeSlot(), Marla()}));
  // Only the menu key is typed, so the keys run out inside the prompt and its screen can be read.
  tm.keyboard.Type(std::string(1, p.key));
  int log = OpenUserLog(tm.files);
  std::int64_t current = 3;
  EXPECT_THROW(EditStatus(tm.cx, log, current), KeysExhausted);
  for (int row = 2; row <= 20; ++row) {
    // Columns 30 to 74, the part beside the status that the menu occupied; the substr offset
    // counts from 0.
    std::string right(tm.screen.RowText(row).substr(29, 45));
    if (row == p.row) {
      EXPECT_EQ(RowFrom(tm, row, 30), p.text);
    } else {
      EXPECT_EQ(right, std::string(45, ' ')) << "row " << row;
    }
  }
  // Columns 1 to 29 of the status stay; the name loses its end.
  EXPECT_EQ(RowFrom(tm, 4, 1), "    User Name/Handle: Marla T");
  // Just the first 24 columns are compared, because for key A the prompt stands further right on
  // this same row.
  EXPECT_EQ(RowFrom(tm, 7, 1).substr(0, 24), "    Minutes Trov Ran: 34");
}

INSTANTIATE_TEST_SUITE_P(Fields, EditStatusPrompts,
                         ::testing::Values(Prompt{'A', 7, "..... New Value for Time on => ?"},
                                           Prompt{'B', 8, "..... New Value for Turns => ?"},
                                           Prompt{'C', 9, "..... New Value for Points => ?"},
                                           Prompt{'D', 10, "..... New Value for Cash => ?"},
                                           Prompt{'E', 13, "..... Cloaked <Yes/No> ?"}));

TEST(EditStatus, RedrawsFromTheFileAfterAnEdit) {
  TestMachine tm;
  tm.WriteFile("Trov.Log", LogOf({Marla()}));
  // Without a Q, the keys run out at the menu after the edit, when the new value has been drawn.
  tm.keyboard.Type("A999\r");
  int log = OpenUserLog(tm.files);
  std::int64_t current = 1;
  EXPECT_THROW(EditStatus(tm.cx, log, current), KeysExhausted);
  EXPECT_EQ(RowFrom(tm, 7, 1),
            "    Minutes Trov Ran: 999    <====== A) Edit .... Range 0 < ? > 1000");
  EXPECT_EQ(RowFrom(tm, 20, 30), "           Your Choice is? =>");
}

TEST(EditStatus, IgnoresOtherKeysAndQuitsWithANoteAndAPause) {
  TestMachine tm;
  std::string before = UserRecordBytes(1, "Edited", 41);
  tm.WriteFile("Trov.Log", before);
  tm.keyboard.Type("GZ1 \r");
  // An extended key is queued as one entry, whereas Type would split its bytes into separate keys.
  tm.keyboard.PressExtended(72);
  tm.keyboard.Type("Q");
  int log = OpenUserLog(tm.files);
  std::int64_t current = 1;
  EditStatus(tm.cx, log, current);
  EXPECT_EQ(tm.keyboard.pending(), 0u);
  EXPECT_EQ(RowFrom(tm, 20, 30), "           Your Choice is? => Quit Edit");
  EXPECT_EQ(tm.screen.row(), 21);
  EXPECT_EQ(tm.screen.column(), 1);
  // The pause is simulated time, so the test does not wait for it. The upper bound leaves a little
  // room for other short sleeps.
  EXPECT_GE(tm.clock.slept_seconds(), 1.0);
  EXPECT_LT(tm.clock.slept_seconds(), 1.1);
  EXPECT_EQ(RecordInFile(tm, 1), before);
}

TEST(EditStatus, InventoryEditorThroughFChangesOnlyTheSwitches) {
  TestMachine tm;
  std::string before =
      PatchedText(UserRecordBytes(1, "Edited", 51), offset::kInventory, std::string(20, '0'));
  tm.WriteFile("Trov.Log", before);
  // F opens the inventory editor, 3 with Enter flips the third switch, the first q with Enter goes
  // back to the edit menu, and the last q leaves it.
  tm.keyboard.Type("F3\rq\rq");
  int log = OpenUserLog(tm.files);
  std::int64_t current = 1;
  EditStatus(tm.cx, log, current);
  EXPECT_EQ(tm.keyboard.pending(), 0u);
  EXPECT_EQ(RecordInFile(tm, 1), PatchedText(before, offset::kInventory, "00100000000000000000"));
  // Back from the inventory editor, the status and the edit menu are drawn again.
  EXPECT_EQ(RowFrom(tm, 16, 1).substr(0, 25), "  00100 00000 00000 00000");
}

}  // namespace
}  // namespace trov

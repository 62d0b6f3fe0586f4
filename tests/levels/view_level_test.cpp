/*
 * Shows levels through ViewLevel and compares the screen at each of its two waits. A level above
 * zero is shown directly, while zero or less makes it ask for one at the cursor. One key leads
 * from the program's view to the user's view and a second one returns. Tests stop at a view by
 * typing too few keys, which ends the call with KeysExhausted and leaves that view on the screen.
 * A level without a file gets a message and one wait instead.
 */
#include "levels/view_level.h"

#include <map>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "levels/view_print_fixture.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "support/expected_screen.h"
#include "support/screen_rows.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::KeysExhausted;
using test::RowUtf8;
using test::ScreenMatches;
using test::ScreenMatchesText;
using test::TestMachine;
using test::view_print::kFramedLevel;
using test::view_print::kLevelWithoutMarkers;
using test::view_print::LevelFileBytes;

// Columns 67 to 80 of a row, trailing blanks dropped.
std::string PanelText(const TestMachine& tm, int row) { return RowUtf8(tm.screen, row, 67); }

TEST(ViewLevel, CalledWithALevelShowsTheProgramsViewAtOnce) {
  TestMachine tm;
  tm.WriteFile("TrovData/TROV7.DAT", LevelFileBytes(" 7", kFramedLevel));
  // No key is typed, so the call stops at its first wait with the program's view on the screen.
  EXPECT_THROW(ViewLevel(tm.cx, 7), KeysExhausted);
  EXPECT_TRUE(ScreenMatches(tm.screen, "levels/screens/view_program.txt"));
  EXPECT_EQ(tm.files.FreeFile(), 1);  // closed before the wait
}

TEST(ViewLevel, AfterAKeyShowsTheUsersView) {
  TestMachine tm;
  // Any spelling of the name finds the file.
  tm.WriteFile("trovdata/Trov7.dat", LevelFileBytes(" 7", kFramedLevel));
  // One key moves on to the second view, and the call then stops at the second wait.
  tm.keyboard.Type("x");
  EXPECT_THROW(ViewLevel(tm.cx, 7), KeysExhausted);
  EXPECT_TRUE(ScreenMatches(tm.screen, "levels/screens/view_user.txt"));
}

TEST(ViewLevel, ReturnsAfterTheSecondKeyLeavingTheUsersViewAndTheFileUntouched) {
  TestMachine tm;
  std::string bytes = LevelFileBytes(" 7", kFramedLevel);
  tm.WriteFile("TrovData/TROV7.DAT", bytes);
  tm.keyboard.Type("xy");
  ViewLevel(tm.cx, 7);
  EXPECT_EQ(tm.keyboard.pending(), 0u);
  // The raw string lets the quotes and the backslash of the title stand as they are.
  EXPECT_EQ(RowUtf8(tm.screen, 1),
            R"( Trov Level 7        "User's View of Trov"     File = "TrovData\TROV7.DAT")");
  EXPECT_EQ(RowUtf8(tm.screen, 24), "");  // the prompt wiped
  EXPECT_EQ(tm.files.FreeFile(), 1);
  EXPECT_EQ(tm.ReadFile("TrovData/TROV7.DAT"), bytes);
}

TEST(ViewLevel, GivenZeroAsksForTheLevelAtTheCursor) {
  TestMachine tm;
  // The question appears at the cursor, so the test chooses row 25 and then looks for it there.
  tm.screen.Locate(25, 1);
  EXPECT_THROW(ViewLevel(tm.cx, 0), KeysExhausted);
  EXPECT_EQ(RowUtf8(tm.screen, 25), "  What Level => ?");
}

TEST(ViewLevel, TheLevelTypedIsShown) {
  TestMachine tm;
  tm.WriteFile("TrovData/TROV7.DAT", LevelFileBytes(" 7", kFramedLevel));
  tm.screen.Locate(25, 1);
  tm.keyboard.Type("7\r");
  EXPECT_THROW(ViewLevel(tm.cx, 0), KeysExhausted);
  EXPECT_TRUE(ScreenMatches(tm.screen, "levels/screens/view_program.txt"));
}

TEST(ViewLevel, AGridWithoutMarkersShowsNoneForAllThree) {
  TestMachine tm;
  // The lower-case u, d and x in this grid must not count as markers.
  tm.WriteFile("TrovData/TROV2.DAT", LevelFileBytes(" 2", kLevelWithoutMarkers));
  EXPECT_THROW(ViewLevel(tm.cx, 2), KeysExhausted);
  const std::map<int, std::string> panel = {
      {4, "Stairs UP!"},   {5, "  None"},        {8, "Stairs Down!"}, {9, "  None"},
      {12, "Teleport"},    {13, "  None"},       {15, " =========="}, {16, " Important!"},
      {17, "    \" ☺ \""}, {18, "  Teleport"},   {19, "  must  be"},  {20, "  in Room!"},
      {21, " =========="}, {22, "  X = \" ☺ \""}};
  for (int row = 2; row <= Screen::kRows; ++row) {  // row 1 is the title
    auto it = panel.find(row);
    // Rows that are not in the map must be blank, so text left in a wrong row fails as well.
    EXPECT_EQ(PanelText(tm, row), it == panel.end() ? "" : it->second) << "row " << row;
  }
}

// One level without a file: `passed` goes to ViewLevel and `typed` answers the question, if it is
// asked. `level_text` brings its own leading blank, which a negative number lacks, and the file
// names have no such blank.
struct MissingCase {
  float passed;
  const char* typed;
  const char* level_text;
  const char* dos_name;
  const char* host_name;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.dos_name; }

class ViewLevelMissing : public ::testing::TestWithParam<MissingCase> {};

TEST_P(ViewLevelMissing, SaysWhereTheFileWouldBeAndReturnsAfterAKey) {
  const MissingCase& c = GetParam();
  TestMachine tm;
  // Level 7 is there to give the folder a file; without the folder the call fails with
  // kPathNotFound instead of showing the message.
  tm.WriteFile("TrovData/TROV7.DAT", LevelFileBytes(" 7", kFramedLevel));
  tm.WriteFile("TrovData/TROV5.DAT", "");  // empty counts as missing
  // The k answers the wait under the message. For level 100 it is the only key, because nothing is
  // asked.
  tm.keyboard.Type(std::string(c.typed) + "k");
  ViewLevel(tm.cx, c.passed);
  EXPECT_EQ(tm.keyboard.pending(), 0u);
  // Four line ends put the first sentence in row 5, and the empty line after it puts the second in
  // row 7.
  std::string expected(4, '\n');
  expected += std::string(19, ' ') + "There is no Trov data file for level" + c.level_text + "\n\n";
  expected += std::string(19, ' ') + "If it existed it would be named .... " + c.dos_name + "\n";
  EXPECT_TRUE(ScreenMatchesText(tm.screen, expected));
  // The prompt stood at row 9, column 25 and is wiped.
  EXPECT_EQ(tm.screen.row(), 9);
  // Column 55 is 25 + 30, so the cursor stays where the wiping of 30 columns ended.
  EXPECT_EQ(tm.screen.column(), 55);
  EXPECT_EQ(tm.files.FreeFile(), 1);
  // Looking for the level must not leave a file behind, and the empty file of level 5 must be
  // gone.
  EXPECT_FALSE(tm.HasFile(c.host_name));
}

// The -3 case shows that a negative level is not looked up but leads to the question, so the
// message is about the -1 typed there.
INSTANTIATE_TEST_SUITE_P(
    AnyLevel, ViewLevelMissing,
    ::testing::Values(
        MissingCase{100, "", " 100", "TrovData\\TROV100.DAT", "TrovData/TROV100.DAT"},
        MissingCase{5, "", " 5", "TrovData\\TROV5.DAT", "TrovData/TROV5.DAT"},
        MissingCase{0, "0\r", " 0", "TrovData\\TROV0.DAT", "TrovData/TROV0.DAT"},
        MissingCase{-3, "-1\r", "-1", "TrovData\\TROV-1.DAT", "TrovData/TROV-1.DAT"},
        // Only whole levels have files.
        MissingCase{0, "5.5\r", " 5.5", "TrovData\\TROV5.5.DAT", "TrovData/TROV5.5.DAT"},
        MissingCase{0, ".5\r", " .5", "TrovData\\TROV.5.DAT", "TrovData/TROV.5.DAT"},
        MissingCase{0, "1E-10\r", " 1E-10", "TrovData\\TROV1E-10.DAT", "TrovData/TROV1E-10.DAT"}));

TEST(ViewLevel, WithoutTheTrovDataFolderIsPathNotFound) {
  TestMachine tm;
  try {
    // Nothing was written beforehand, so the TrovData folder does not exist. A missing folder is a
    // failure, unlike a missing file, which gets the message.
    ViewLevel(tm.cx, 3);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), error_code::kPathNotFound);
  }
}

}  // namespace
}  // namespace trov

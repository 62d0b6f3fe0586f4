/*
 * Drives MenuLogic with typed keys and checks what it returns, what it leaves in the program state
 * and what it draws. The keyboard holds a fixed script, so a menu that is still waiting when the
 * script runs out ends in KeysExhausted instead of hanging. The screen is compared whole against
 * stored pictures or by single rows, and the test clock tells how long the menu paused.
 */
#include "shell/menu_logic.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "support/expected_screen.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::KeysExhausted;
using test::ScreenMatches;
using test::TestMachine;

constexpr std::string_view kPrompt = "Input Your Choice => ";

std::string Row(const TestMachine& tm, int row) { return std::string(tm.screen.RowText(row)); }

// Fills a text up to the 80 columns of a row. The text must not be longer, or the subtraction
// would wrap round.
std::string PaddedRow(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

TEST(MenuLogic, DrawsTheMenuAndEchoesTheChoiceOnRow24) {
  TestMachine tm;
  tm.keyboard.Type("d");
  EXPECT_EQ(MenuLogic(tm.cx), MainMenuChoice::kShowConfiguration);
  EXPECT_TRUE(ScreenMatches(tm.screen, "shell/screens/main_menu.txt"));
  // The echo's line end leaves the cursor at the start of row 25, nothing scrolled.
  EXPECT_EQ(tm.screen.row(), 25);
  EXPECT_EQ(tm.screen.column(), 1);
}

TEST(MenuLogic, AnnouncesItselfAndLeavesTheChoiceInMenuChoice) {
  TestMachine tm;
  // These values differ from what the menu announces, so the checks below show that it overwrote
  // them.
  tm.cx.state.LastModule = "TrovFix";
  tm.cx.state.LastRoutine = "MakeTrov Sub";
  tm.cx.state.BugSW = 7;
  tm.keyboard.Type("v");
  MenuLogic(tm.cx);
  EXPECT_EQ(tm.cx.state.LastModule, "TrovUtil");
  EXPECT_EQ(tm.cx.state.LastRoutine, "MenuLogic Sub");
  EXPECT_EQ(tm.cx.state.BugSW, 0);
  EXPECT_EQ(tm.cx.state.MenuChoice, 4);
}

TEST(MenuLogic, ClearsWhatWasOnTheScreenBefore) {
  TestMachine tm;
  tm.screen.Locate(23, 1);
  tm.screen.Print("left over from the last operation");
  tm.keyboard.Type("d");
  MenuLogic(tm.cx);
  EXPECT_TRUE(ScreenMatches(tm.screen, "shell/screens/main_menu.txt"));
}

struct KeyCase {
  char key;
  int choice;
  const char* title;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.key << " -> " << c.choice; }

class MenuKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MenuKeys, EitherCaseSelectsTheEntry) {
  const KeyCase& c = GetParam();
  // The lower-case key is made by adding 'a' - 'A', which is 32: 'Q' (81) becomes 'q' (113). This
  // works only while the table holds capital letters.
  for (char key : {c.key, static_cast<char>(c.key + ('a' - 'A'))}) {
    SCOPED_TRACE(std::string("key ") + key);
    TestMachine tm;
    tm.keyboard.Type(std::string(1, key));
    EXPECT_EQ(static_cast<int>(MenuLogic(tm.cx)), c.choice);
    EXPECT_EQ(tm.cx.state.MenuChoice, c.choice);
    // The prompt starts after 24 blanks and has 21 characters, so the title is echoed from column
    // 46.
    EXPECT_EQ(Row(tm, 24), PaddedRow(std::string(24, ' ') + std::string(kPrompt) + c.title));
  }
}

// The numbers are the values of MainMenuChoice as well as of MenuChoice in the state, so
// renumbering the enum breaks these cases.
INSTANTIATE_TEST_SUITE_P(
    AllNine, MenuKeys,
    ::testing::Values(KeyCase{'Q', 1, "Quit"}, KeyCase{'C', 2, "Convert Plotwix File(s)"},
                      KeyCase{'U', 3, "User Log/Location"}, KeyCase{'V', 4, "View Trov Level"},
                      KeyCase{'D', 5, "Review Configuration File"},
                      KeyCase{'R', 6, "Read Trov Mail"}, KeyCase{'P', 7, "Zap Idle User(s)"},
                      KeyCase{'S', 8, "Send Sysop Mail"}, KeyCase{'M', 9, "Make Print File"}));

// Keys that are not in the table, including extended keys whose scan code is
// the code of a menu letter (Right is 0 + "M", Down 0 + "P", PgDn 0 + "Q",
// Del 0 + "S", F9 0 + "C", F10 0 + "D").
void TypeIgnoredKeys(TestMachine& tm) {
  for (int scan : {72, 77, 80, 81, 83, 67, 68}) tm.keyboard.PressExtended(scan);
  tm.keyboard.Type("5");
  tm.keyboard.Type("\r");
  tm.keyboard.Type("\x1b");
  tm.keyboard.Type("x");
  tm.keyboard.Type(" ");
}

TEST(MenuLogic, IgnoresOtherKeysAndKeepsWaiting) {
  TestMachine tm;
  TypeIgnoredKeys(tm);
  // Running out of keys proves that none of the ignored ones ended the wait.
  EXPECT_THROW(MenuLogic(tm.cx), KeysExhausted);
  EXPECT_TRUE(ScreenMatches(tm.screen, "shell/screens/main_menu_waiting.txt"));
  EXPECT_EQ(tm.screen.row(), 24);
  // The cursor still stands just behind the prompt, 24 + 21 + 1 = 46: no ignored key was echoed.
  EXPECT_EQ(tm.screen.column(), 46);
  // The pause belongs to an accepted choice; ignored keys must not cause one.
  EXPECT_EQ(tm.clock.slept_seconds(), 0);
}

TEST(MenuLogic, TakesTheFirstValidKeyAfterIgnoredOnes) {
  TestMachine tm;
  TypeIgnoredKeys(tm);
  tm.keyboard.Type("uq");
  EXPECT_EQ(MenuLogic(tm.cx), MainMenuChoice::kUserReview);
  EXPECT_EQ(tm.keyboard.pending(), 1u);  // the "q" stays for whoever reads next
  EXPECT_EQ(Row(tm, 24),
            PaddedRow(std::string(24, ' ') + std::string(kPrompt) + "User Log/Location"));
  EXPECT_EQ(Row(tm, 25), std::string(80, ' '));
}

TEST(MenuLogic, PausesOneSecondAfterTheEcho) {
  TestMachine tm;
  tm.keyboard.Type("r");
  MenuLogic(tm.cx);
  EXPECT_GE(tm.clock.slept_seconds(), 1.0);
  // Allows a little more than the second, but not a second pause.
  EXPECT_LT(tm.clock.slept_seconds(), 1.05);
}

// The menu draws in whatever colours are in force: 15 on 4 at start, 11 on 4
// once the converter has run.
class MenuColours : public ::testing::TestWithParam<int> {};

TEST_P(MenuColours, EveryCellInTheColoursInForce) {
  int foreground = GetParam();
  TestMachine tm;
  tm.screen.SetColor(foreground, 4);
  tm.keyboard.Type("s");
  MenuLogic(tm.cx);
  // Wrong cells are counted so that a failure gives one message and not up to 2000.
  int wrong = 0;
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const Cell& cell = tm.screen.At(r, c);
      if (cell.foreground != foreground || cell.background != 4) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
  // The menu must also leave the colours in force as they were, for whatever prints next.
  EXPECT_EQ(tm.screen.foreground(), foreground);
  EXPECT_EQ(tm.screen.background(), 4);
}

INSTANTIATE_TEST_SUITE_P(StartAndAfterConverter, MenuColours, ::testing::Values(15, 11));

}  // namespace
}  // namespace trov

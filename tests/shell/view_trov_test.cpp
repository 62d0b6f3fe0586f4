/*
 * Runs ViewTrov on a TestMachine and checks what it leaves on the screen, in the file, in the
 * program state and on the clock. A test writes Trov.CFG, scripts the keys, calls ViewTrov and
 * then looks. A wait for a key throws KeysExhausted once the script is empty, so tests that want
 * to see a prompt type one key too few and expect the throw. The LineCase tests swap a single line
 * of a complete file to pin down how values are laid out and judged.
 */
#include "shell/view_trov.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "support/expected_screen.h"
#include "support/screen_rows.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::KeysExhausted;
using test::RowUtf8;
using test::ScreenMatches;
using test::TestMachine;

// Fifteen lines make a complete file; with fourteen ViewTrov warns. Line n of the file is element
// n - 1.
const std::vector<std::string> kCompleteLines = {"THE LANTERN BBS", "1", "300", "60", "1",
                                                 "Lamplighter",     "1", "250", "1",  "08:00",
                                                 "22:00",           "1", "0",   "0",  "9600"};

std::string Config(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// The row line i of the file is shown on: groups of five with a blank row between.
int RowOfLine(int i) { return 3 + i + (i - 1) / 5; }

// n horizontal line characters, as UTF-8.
std::string Rule(int n) {
  // The character takes three bytes in UTF-8, so a string cannot be filled with it by count and
  // char.
  std::string text;
  for (int k = 0; k < n; ++k) text += "─";
  return text;
}

class ViewTrovEndings : public ::testing::TestWithParam<const char*> {};

// With no key scripted, the wait throws while the prompt still stands. The cursor is at column 51
// here and back at column 21 once the prompt is wiped.
TEST_P(ViewTrovEndings, ShowsACompleteFileAndWaitsBelowIt) {
  TestMachine tm;
  tm.WriteFile("Trov.CFG", Config(kCompleteLines, GetParam()));
  EXPECT_THROW(ViewTrov(tm.cx), KeysExhausted);
  EXPECT_TRUE(ScreenMatches(tm.screen, "shell/screens/view_trov_complete.txt"));
  EXPECT_EQ(tm.screen.row(), 22);
  EXPECT_EQ(tm.screen.column(), 51);
}

INSTANTIATE_TEST_SUITE_P(CrLfLfCr, ViewTrovEndings, ::testing::Values("\r\n", "\n", "\r"));

TEST(ViewTrov, ReturnsAfterTheKeyWithThePromptWipedAndTheFileClosed) {
  TestMachine tm;
  tm.WriteFile("Trov.CFG", Config(kCompleteLines));
  tm.keyboard.Type("x");
  ViewTrov(tm.cx);
  EXPECT_EQ(RowUtf8(tm.screen, 22), "");
  EXPECT_EQ(tm.screen.row(), 22);
  EXPECT_EQ(tm.screen.column(), 21);
  // A file left open under number 1 would make FreeFile give another number.
  EXPECT_EQ(tm.files.FreeFile(), 1);
  EXPECT_EQ(tm.ReadFile("Trov.CFG"), Config(kCompleteLines));  // only read
}

TEST(ViewTrov, ShowsOnlyTheFirstFifteenLinesOfALongerFile) {
  TestMachine tm;
  std::vector<std::string> lines = kCompleteLines;
  for (int k = 16; k <= 20; ++k) lines.push_back("extra line " + std::to_string(k));
  tm.WriteFile("Trov.CFG", Config(lines));
  EXPECT_THROW(ViewTrov(tm.cx), KeysExhausted);
  EXPECT_TRUE(ScreenMatches(tm.screen, "shell/screens/view_trov_complete.txt"));
}

TEST(ViewTrov, AnnouncesItself) {
  TestMachine tm;
  // LastRoutine and BugSW start with values other than the expected ones, so the test sees that
  // ViewTrov sets them.
  tm.cx.state.LastRoutine = "MenuLogic Sub";
  tm.cx.state.BugSW = 2;
  tm.WriteFile("Trov.CFG", Config(kCompleteLines));
  tm.keyboard.Type("x");
  ViewTrov(tm.cx);
  EXPECT_EQ(tm.cx.state.LastModule, "TrovUtil");
  EXPECT_EQ(tm.cx.state.LastRoutine, "ViewTrov Sub");
  EXPECT_EQ(tm.cx.state.BugSW, 0);
}

// count may be 0 to 15; more would run past the end of kCompleteLines. The iterator pair selects
// the range constructor, which copies the lines.
std::vector<std::string> FirstLines(int count) {
  return {kCompleteLines.begin(), kCompleteLines.begin() + count};
}

TEST(ViewTrov, ShortFileShowsItsLinesThenWaitsAtTheStartOfTheNextRow) {
  TestMachine tm;
  tm.WriteFile("Trov.CFG", Config(FirstLines(7)));
  EXPECT_THROW(ViewTrov(tm.cx), KeysExhausted);
  EXPECT_TRUE(ScreenMatches(tm.screen, "shell/screens/view_trov_short.txt"));
  EXPECT_EQ(tm.files.FreeFile(), 1);  // closed before the wait
}

// The one key ends the wait below the lines; the next wait, at the warning, throws.
TEST(ViewTrov, ShortFileThenShowsTheWarningScreen) {
  TestMachine tm;
  tm.WriteFile("Trov.CFG", Config(FirstLines(7)));
  tm.keyboard.Type("x");
  EXPECT_THROW(ViewTrov(tm.cx), KeysExhausted);
  EXPECT_TRUE(ScreenMatches(tm.screen, "shell/screens/view_trov_short_warning.txt"));
}

TEST(ViewTrov, ShortFileReturnsAfterTheSecondKey) {
  TestMachine tm;
  tm.WriteFile("Trov.CFG", Config(FirstLines(7)));
  tm.keyboard.Type("xy");
  ViewTrov(tm.cx);
  EXPECT_EQ(tm.keyboard.pending(), 0u);
  EXPECT_EQ(RowUtf8(tm.screen, 10), "         Warning ... I was expecting to find more lines in");
  EXPECT_EQ(RowUtf8(tm.screen, 14), "");
  EXPECT_EQ(tm.files.FreeFile(), 1);
}

// One line short of complete, the boundary. The expected screen is the same as for seven lines, so
// the warning does not depend on how many lines are lacking.
TEST(ViewTrov, FourteenLinesAlsoWarn) {
  TestMachine tm;
  tm.WriteFile("Trov.CFG", Config(FirstLines(14)));
  tm.keyboard.Type("x");
  EXPECT_THROW(ViewTrov(tm.cx), KeysExhausted);
  EXPECT_TRUE(ScreenMatches(tm.screen, "shell/screens/view_trov_short_warning.txt"));
}

TEST(ViewTrov, MissingFileIsReportedAtTheCursorWithAPause) {
  TestMachine tm;
  // Moves the cursor off row 1 first, so the comparison can tell a report printed at the cursor
  // from one at a fixed place.
  tm.screen.PrintLine("left on screen");
  ViewTrov(tm.cx);  // reads no key: an empty key script would end a wait
  EXPECT_TRUE(ScreenMatches(tm.screen, "shell/screens/view_trov_missing.txt"));
  EXPECT_EQ(tm.screen.row(), 3);
  EXPECT_EQ(tm.screen.column(), 1);
  EXPECT_GE(tm.clock.slept_seconds(), 1.0);
  EXPECT_LT(tm.clock.slept_seconds(), 1.05);
  EXPECT_FALSE(tm.HasFile("Trov.CFG"));
  EXPECT_EQ(tm.files.FreeFile(), 1);
}

TEST(ViewTrov, EmptyFileIsReportedAsMissingAndDeleted) {
  TestMachine tm;
  // The lower-case name, unlike Trov.CFG in the other tests, also checks that ViewTrov finds the
  // file in either spelling.
  tm.WriteFile("trov.cfg", "");
  tm.screen.PrintLine("left on screen");
  ViewTrov(tm.cx);
  EXPECT_TRUE(ScreenMatches(tm.screen, "shell/screens/view_trov_missing.txt"));
  EXPECT_GE(tm.clock.slept_seconds(), 1.0);
  EXPECT_FALSE(tm.HasFile("trov.cfg"));
}

struct LineCase {
  // Becomes part of the test's name, where GoogleTest allows only letters, digits and underscores
  // and wants no duplicates.
  const char* what;
  int line;
  std::string value;
  std::string shown;  // from column 2, as UTF-8, trailing blanks dropped
};

// GoogleTest calls this to print a parameter, so a failure names the case instead of dumping its
// fields, one of which can hold 5000 characters.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.what; }

class ViewTrovLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(ViewTrovLines, ShowsTheLineWithItsDescription) {
  const LineCase& c = GetParam();
  std::vector<std::string> lines = kCompleteLines;
  lines[c.line - 1] = c.value;
  TestMachine tm;
  tm.WriteFile("Trov.CFG", Config(lines));
  tm.keyboard.Type("x");
  ViewTrov(tm.cx);
  EXPECT_EQ(RowUtf8(tm.screen, RowOfLine(c.line)), " " + c.shown);
  // The rows of the other lines stay where they belong.
  int other = c.line == 1 ? 2 : 1;
  EXPECT_EQ(RowUtf8(tm.screen, RowOfLine(other)).substr(0, 9),
            " Line #" + std::to_string(other) + ":");
}

// The digits count the characters, so the place of a cut can be read off: a text cut after 40 ends
// in 0.
const std::string k36 = "123456789012345678901234567890123456";
const std::string k45 = "123456789012345678901234567890123456789012345";

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewTrovLines,
    ::testing::Values(
        LineCase{"door_with_blanks", 2, " 1 ", "Line #2:   1  ◄" + Rule(35) + " Run as BBS Door"},
        LineCase{"local", 2, "0", "Line #2:  0  ◄" + Rule(36) + " Run as Local Game"},
        LineCase{"mode_garbage", 2, "2", "Line #2:  2  ◄" + Rule(36) + "  Garbage!"},
        LineCase{"mode_00", 2, "00", "Line #2:  00  ◄" + Rule(35) + "  Garbage!"},
        LineCase{"mode_blanks", 2, "   ", "Line #2:  ◄" + Rule(39) + "  Garbage!"},
        LineCase{"port_2", 5, "2", "Line #5:  2  ◄" + Rule(36) + " Use Com Port # 2"},
        LineCase{"port_garbage", 5, "3", "Line #5:  3  ◄" + Rule(36) + " Port Info, Garbage!"},
        LineCase{"music_off", 9, "0", "Line #9:  0  ◄" + Rule(36) + " Music always off"},
        LineCase{"music_garbage", 9, "2", "Line #9:  2  ◄" + Rule(36) + " Music SW, Garbage!"},
        LineCase{"music_1_0", 9, "1.0", "Line #9:  1.0  ◄" + Rule(34) + " Music SW, Garbage!"},
        LineCase{"color_off", 12, "0", "Line #12: 0  ◄" + Rule(36) + " Local Color OFF"},
        LineCase{"color_0_0", 12, "0.0", "Line #12: 0.0  ◄" + Rule(34) + " Local Color ON"},
        LineCase{"color_blanks", 12, "   ", "Line #12:  ◄" + Rule(38) + " Local Color ON"},
        LineCase{"snoop_word", 13, "OFF", "Line #13: OFF  ◄" + Rule(34) + " Local Snoop ON"},
        LineCase{"baud_0_blanks", 14, " 0 ", "Line #14:  0  ◄" + Rule(35) + " Locked Baud OFF"},
        LineCase{"baud_on", 14, "1", "Line #14: 1  ◄" + Rule(36) + " Locked Baud ON"},
        LineCase{"first_empty", 1, "", "Line #1:Missing data!"},
        LineCase{"first_blanks", 1, "   ", "Line #1:"},
        LineCase{"first_leading_blanks", 1, "  BBS", "Line #1:    BBS"},
        LineCase{"fourth_empty", 4, "", "Line #4:  ◄" + Rule(39) + " Missing data!"},
        LineCase{"fourth_blanks", 4, "   ", "Line #4:  ◄" + Rule(39) + " Max Minutes/day"},
        LineCase{"last_empty", 15, "", "Line #15:  ◄" + Rule(38) + " Missing data!"},
        LineCase{"trailing_blanks", 3, "300   ",
                 "Line #3:  300  ◄" + Rule(34) + " Max Idle seconds"},
        LineCase{"name_36", 6, k36, "Line #6:  " + k36 + "  ◄─ Sysop's Name/Handle"},
        LineCase{"name_37", 6, k36 + "7", "Line #6:  " + k36 + "7  ◄ Sysop's Name/Handle"},
        LineCase{"name_38", 6, k36 + "78", "Line #6:  " + k36 + "78   Sysop's Name/Handle"},
        LineCase{"name_45", 6, k45, "Line #6:  " + k45.substr(0, 40) + " Sysop's Name/Handle"},
        LineCase{"name_5000", 6, std::string(5000, 'A'),
                 "Line #6:  " + std::string(40, 'A') + " Sysop's Name/Handle"},
        LineCase{"control_bytes", 2, "\x1b[2J\x07\x08",
                 "Line #2:  ←[2J•◘  ◄" + Rule(31) + "  Garbage!"},
        LineCase{"high_bytes", 10, "\xC9\xCD\xBB",
                 "Line #10: ╔═╗  ◄" + Rule(34) + " 24 hour Music on time"}),
    [](const ::testing::TestParamInfo<LineCase>& param_info) {
      return std::string(param_info.param.what);
    });

}  // namespace
}  // namespace trov

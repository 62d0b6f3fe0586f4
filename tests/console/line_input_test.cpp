/*
 * Checks how typed answers become numbers or text, first through the two parsers alone and then
 * through the whole input routines run against a scripted keyboard. Order matters in the routine
 * tests: the question is printed, the full run of keys is queued, and only then does the routine
 * run, because a poll of an empty script throws KeysExhausted. Outcomes are read from the returned
 * value, the final screen with its cursor, and the screen copies the keyboard takes at each poll.
 */
#include "console/line_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/stepped_keyboard.h"
#include "support/expected_screen.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::ScreenMatchesText;
using test::ScreenText;
using test::SteppedRig;
using test::TestMachine;

// A blank answer is accepted as 0, and blanks around a number are dropped. D serves as an exponent
// letter just like E, so 1D3 is 1000, and the digits may be missing on one side of the point.
TEST(ParseNumberAnswer, AcceptsDecimalNumbers) {
  const std::vector<std::pair<std::string, float>> cases = {
      {"", 0.0f},         {"   ", 0.0f},     {"  42  ", 42.0f}, {"-7", -7.0f},
      {"+7", 7.0f},       {".5", 0.5f},      {"5.", 5.0f},      {"-.5", -0.5f},
      {"1E3", 1000.0f},   {"1e+3", 1000.0f}, {"1D3", 1000.0f},  {"1d3", 1000.0f},
      {"1.5E-2", 0.015f}, {"007", 7.0f},     {"1E38", 1e38f},   {"12.75", 12.75f},
  };
  for (const auto& [typed, value] : cases) {
    std::optional<float> parsed = ParseNumberAnswer(typed);
    // Must be an ASSERT: the next line dereferences the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(parsed.has_value()) << "\"" << typed << "\" was refused";
    EXPECT_FLOAT_EQ(*parsed, value) << "\"" << typed << "\"";
  }
}

// An answer is refused as a whole, not read up to its first bad character, so 12abc does not
// become 12. 1E40 and -1E39 are well formed but lie beyond the range of a float, about 3.4E38,
// while the 1E38 accepted above still fits.
TEST(ParseNumberAnswer, RefusesEverythingElse) {
  for (const char* typed : {"&H1F", "&O17",  "&17",   "1 2", "12abc", "abc", "1,2", "\"5\"",
                            "1E40", "-1E39", "-",     "+",   ".",     "1E",  "1E+", "E3",
                            "+-1",  "1..2",  "1.2.3", "5-",  "1E3.5", "$5",  "5%",  "1e3e3"}) {
    EXPECT_FALSE(ParseNumberAnswer(typed).has_value()) << "\"" << typed << "\" was accepted";
  }
}

// A comma outside quotes gives nullopt, which is distinct from the empty string that a blank line
// gives. A quote mark is special only at the start: ab"cd keeps it as an ordinary character, while
// "ab"cd is refused because text follows the closing quote.
TEST(ParseTextAnswer, TakesOneAnswer) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"  hello  ", "hello"},
      {"\"  hello  \"", "  hello  "},
      {"a,b", std::nullopt},
      {"\"a,b\"", "a,b"},
      {"\"ab\"cd", std::nullopt},
      {"\"ab\"  ", "ab"},
      {"ab\"cd", "ab\"cd"},
      {"", ""},
      {"   ", ""},
      {"SYSOP", "SYSOP"},
      {"two words", "two words"},
      {",", std::nullopt},
  };
  for (const auto& [typed, answer] : cases) {
    EXPECT_EQ(ParseTextAnswer(typed), answer) << "\"" << typed << "\"";
  }
}

// The program's pattern: its question printed without a line end, then the line input.
struct Asked {
  SteppedRig rig;
  // The default question is 16 characters long, so from column 1 it leaves the cursor in column
  // 17, where the routine puts its own "? ".
  explicit Asked(int row = 5, int column = 1, std::string question = "  What Level => ") {
    rig.tm.screen.Locate(row, column);
    rig.tm.screen.Print(question);
  }
  Screen& screen() { return rig.tm.screen; }
};

TEST(InputNumber, ShowsThePromptEchoesAndEndsTheLine) {
  Asked asked;
  asked.rig.keyboard.Type("12");
  asked.rig.keyboard.Press("\r");
  EXPECT_FLOAT_EQ(InputNumber(asked.rig.cx), 12.0f);

  const std::vector<Screen>& seen = asked.rig.keyboard.seen;
  // One poll for each key: 1, 2 and Enter. The copy is taken before the key is handed over, so
  // seen[0] shows the bare prompt and seen[2] already holds both digits.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(ScreenMatchesText(seen[0], ScreenText({{5, "  What Level => ?"}})));
  EXPECT_EQ(seen[0].column(), 19);
  EXPECT_TRUE(seen[0].cursor_visible());
  EXPECT_TRUE(ScreenMatchesText(seen[2], ScreenText({{5, "  What Level => ? 12"}})));
  EXPECT_TRUE(ScreenMatchesText(asked.screen(), ScreenText({{5, "  What Level => ? 12"}})));
  EXPECT_EQ(asked.screen().row(), 6);
  EXPECT_EQ(asked.screen().column(), 1);
  EXPECT_FALSE(asked.screen().cursor_visible());
}

// Backspace takes back one character and Escape the whole answer. In the first case 123 loses 3
// and 2, then gains 4, giving 14. The literal with \x1b is split in two because the 7 would
// otherwise be read as another hex digit of the escape.
TEST(InputNumber, BackspaceAndEscapeEraseWhatWasTyped) {
  struct Case {
    const char* keys;
    float value;
    const char* row5;
  };
  const std::vector<Case> cases = {
      {"123\b\b4\r", 14.0f, "  What Level => ? 14"},
      {"999\x1b"
       "7\r",
       7.0f, "  What Level => ? 7"},
      {"\b\b5\r", 5.0f, "  What Level => ? 5"},  // nothing to take back: the prompt stays
      {"12\x1b\x1b\b\r", 0.0f, "  What Level => ?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Asked asked;
    asked.rig.keyboard.Type(c.keys);
    EXPECT_FLOAT_EQ(InputNumber(asked.rig.cx), c.value);
    EXPECT_TRUE(ScreenMatchesText(asked.screen(), ScreenText({{5, c.row5}})));
    EXPECT_EQ(asked.screen().row(), 6);
  }
}

// Line feed is among the ignored keys, so it must not end the answer as the carriage return does.
// The left arrow does not move the typing position either: the 2 still lands after the 1.
TEST(InputNumber, ExtendedAndControlKeysDoNothing) {
  Asked asked;
  asked.rig.keyboard.Type("1");
  asked.rig.keyboard.PressExtended(scan_code::kLeft);
  asked.rig.keyboard.PressExtended(scan_code::kUp);
  asked.rig.keyboard.PressExtended(scan_code::kDelete);
  asked.rig.keyboard.Type("\t\x01\n");
  asked.rig.keyboard.Type("2\r");
  EXPECT_FLOAT_EQ(InputNumber(asked.rig.cx), 12.0f);
  EXPECT_TRUE(ScreenMatchesText(asked.screen(), ScreenText({{5, "  What Level => ? 12"}})));
}

// The repeat shows only "? ", since the question was printed by the caller and the routine does
// not know it. Three answers on rows 5, 7 and 9 with notices on 6 and 8 leave the cursor on row
// 10.
TEST(InputNumber, RefusedAnswerGivesTheNoticeAndAsksAgainOnTheNextLine) {
  Asked asked;
  asked.rig.keyboard.Type("12x\r");
  asked.rig.keyboard.Type("1,2\r");
  asked.rig.keyboard.Type("12\r");
  EXPECT_FLOAT_EQ(InputNumber(asked.rig.cx), 12.0f);
  EXPECT_TRUE(ScreenMatchesText(asked.screen(),
                                ScreenText({{5, "  What Level => ? 12x"},
                                            {6, "That is not a number: please type it again."},
                                            {7, "? 1,2"},
                                            {8, "That is not a number: please type it again."},
                                            {9, "? 12"}})));
  EXPECT_EQ(asked.screen().row(), 10);
  EXPECT_EQ(asked.screen().column(), 1);
}

TEST(InputText, RefusedAnswerGivesTheNoticeAndAsksAgainOnTheNextLine) {
  Asked asked(3, 1, "  To whom => ");
  asked.rig.keyboard.Type("Bob, Al\r");
  asked.rig.keyboard.Type("  \"Bob, Al\"  \r");
  EXPECT_EQ(InputText(asked.rig.cx), "Bob, Al");
  // Blanks and quotes are echoed as typed; they are removed only from the returned value.
  EXPECT_TRUE(ScreenMatchesText(
      asked.screen(),
      ScreenText({{3, "  To whom => ? Bob, Al"},
                  {4, "One answer only, please (put it in double quotes if it holds a comma)."},
                  {5, "?   \"Bob, Al\""}})));
  EXPECT_EQ(asked.screen().row(), 6);
}

TEST(InputText, KeepsAtMost255Characters) {
  Asked asked(1, 1, "");
  asked.rig.keyboard.Type(std::string(300, 'a'));
  asked.rig.keyboard.Type("\r");
  EXPECT_EQ(InputText(asked.rig.cx), std::string(255, 'a'));
  // "? " and 255 characters: 78 + 80 + 80 + 17 cells.
  EXPECT_TRUE(ScreenMatchesText(asked.screen(), ScreenText({{1, "? " + std::string(78, 'a')},
                                                            {2, std::string(80, 'a')},
                                                            {3, std::string(80, 'a')},
                                                            {4, std::string(17, 'a')}})));
  EXPECT_EQ(asked.screen().row(), 5);

  // After 300 keys the answer holds 255 characters; the backspace leaves 254, so the c fits again.
  Asked again(1, 1, "");
  again.rig.keyboard.Type(std::string(300, 'b'));
  again.rig.keyboard.Type("\bc\r");  // the limit still lets the last one be replaced
  EXPECT_EQ(InputText(again.rig.cx), std::string(254, 'b') + "c");
}

// The 3 fills column 80 and the 4 goes to row 4, so the two backspaces must cross the row edge.
// Enter after the 9 in column 80 leads to row 4, with no extra empty row.
TEST(InputNumber, EchoWrapsAndBackspaceReturnsToTheRowAbove) {
  Asked asked(3, 70, "Number");
  asked.rig.keyboard.Type("1234\b\b9\r");
  EXPECT_FLOAT_EQ(InputNumber(asked.rig.cx), 129.0f);
  // "Number" in 70-75, "? " in 76-77, "12" in 78-79; the 9 replaces the 3 in column 80.
  EXPECT_TRUE(
      ScreenMatchesText(asked.screen(), ScreenText({{3, std::string(69, ' ') + "Number? 129"}})));
  EXPECT_EQ(asked.screen().row(), 4);
  EXPECT_EQ(asked.screen().column(), 1);
}

TEST(InputNumber, EnterOnTheLastRowScrollsTheScreen) {
  Asked asked(25, 1, "  How many days => ");
  // The word in row 1 is there to be scrolled away: the expected text leaves that row blank.
  // Printing it moves the cursor, so it is put back to column 20, just after the 19-character
  // question.
  asked.screen().Locate(1, 1);
  asked.screen().Print("top");
  asked.screen().Locate(25, 20);
  asked.rig.keyboard.Type("30\r");
  EXPECT_FLOAT_EQ(InputNumber(asked.rig.cx), 30.0f);
  EXPECT_TRUE(ScreenMatchesText(asked.screen(), ScreenText({{24, "  How many days => ? 30"}})));
  EXPECT_EQ(asked.screen().row(), 25);
  EXPECT_EQ(asked.screen().column(), 1);
}

TEST(InputNumber, TheTuneKeepsBeingServedWhileTyping) {
  Asked asked;
  int routine_runs = 0;
  asked.rig.cx.queue_low_routine = [&](Context&) { ++routine_runs; };
  asked.rig.tm.speaker.pending_events = 2;
  asked.rig.keyboard.Type("4");
  asked.rig.keyboard.Idle(3);
  asked.rig.keyboard.Type("2\r");
  EXPECT_FLOAT_EQ(InputNumber(asked.rig.cx), 42.0f);
  // The keyboard is polled six times, yet the routine runs twice, matching the two pending events
  // rather than the polls.
  EXPECT_EQ(routine_runs, 2);
}

}  // namespace
}  // namespace trov

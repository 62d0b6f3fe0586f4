#include "levels/print_levels.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "levels/view_print_fixture.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/lp_printer.h"
#include "platform/stand_in_lp.h"
#include "support/expected_screen.h"
#include "support/screen_rows.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::KeysExhausted;
using test::RowUtf8;
using test::ScreenMatches;
using test::StandInLp;
using test::TempDir;
using test::TestMachine;
using test::view_print::kFramedLevel;
using test::view_print::kLevelWithoutMarkers;
using test::view_print::LevelFileBytes;

std::string ExpectedFile(const std::string& name) {
  return test::ReadTestData("levels/files/" + name);
}

// What the printer gets for one level: a banner, then the print file's lines.
std::vector<std::string> PrinterJob(const std::string& print_file) {
  // The banner is a blank line, 79 stars and another blank line. With the 22 lines of a print
  // file, a job has 25 lines.
  std::vector<std::string> lines = {"", std::string(79, '*'), ""};
  for (size_t at = 0; at < print_file.size();) {
    // Each line must end in CR LF, the last one included, because the loop goes on from the place
    // found plus 2.
    size_t end = print_file.find("\r\n", at);
    lines.push_back(print_file.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::string Level(int level) { return LevelFileBytes(" " + std::to_string(level), kFramedLevel); }

std::string LevelFile(int level) { return "TrovData/TROV" + std::to_string(level) + ".DAT"; }
std::string PrintFile(int level) { return "TrovData/TROV" + std::to_string(level) + ".Prt"; }

TEST(PrintLevels, AsksWhetherThePrinterHasTheGraphicCharacters) {
  TestMachine tm;
  // With no key typed, the run stops at the first question, so the screen holds just the heading
  // and that question.
  EXPECT_THROW(PrintLevels(tm.cx), KeysExhausted);
  std::string expected =
      "\n    Trov Dungon Print Utility\n\n    Note: Turn on your printer\n\n"
      "    Does your printer support IBM graphic characters? => \n";
  EXPECT_TRUE(test::ScreenMatchesText(tm.screen, expected));
}

// The key is a std::string because an extended key is handed over as a string as well.
struct AnswerCase {
  std::string key;
  const char* shown;
};

// GoogleTest calls this to show a parameter. Without it, the struct would be dumped as raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << "key " << c.key.size() << " bytes"; }

class PrintLevelsAnswer : public ::testing::TestWithParam<AnswerCase> {};

// Y and y mean yes, and the other keys tried, an extended key among them, count as no. No Enter is
// needed: the next question follows at once.
TEST_P(PrintLevelsAnswer, EchoesTheAnswerAndAsksForTheFirstLevel) {
  TestMachine tm;
  tm.keyboard.Press(GetParam().key);
  EXPECT_THROW(PrintLevels(tm.cx), KeysExhausted);
  EXPECT_EQ(
      RowUtf8(tm.screen, 6),
      std::string("    Does your printer support IBM graphic characters? => ") + GetParam().shown);
  EXPECT_EQ(RowUtf8(tm.screen, 8), "    Begin Printing at Trov Level, [0=Quit] => ?");
}

INSTANTIATE_TEST_SUITE_P(Keys, PrintLevelsAnswer,
                         ::testing::Values(AnswerCase{"Y", "Yes"}, AnswerCase{"y", "Yes"},
                                           AnswerCase{"N", "No"}, AnswerCase{"j", "No"},
                                           AnswerCase{ExtendedKey(72), "No"}));

struct SwitchCase {
  const char* answer;
  const char* screen;
  const char* print_file;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << "answer " << c.answer; }

class PrintLevelsSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(PrintLevelsSwitch, DrawsTheLevelAndWaitsAboveTheCopiedRows) {
  TestMachine tm;
  tm.WriteFile(LevelFile(7), Level(7));
  // The answer, the first level and the last level are typed, but no key for the wait, so neither
  // the print file nor a printed line may exist yet.
  tm.keyboard.Type(std::string(GetParam().answer) + "7\r7\r");
  EXPECT_THROW(PrintLevels(tm.cx), KeysExhausted);
  EXPECT_TRUE(ScreenMatches(tm.screen, GetParam().screen));
  EXPECT_FALSE(tm.HasFile(PrintFile(7)));
  EXPECT_TRUE(tm.printer.lines.empty());
}

TEST_P(PrintLevelsSwitch, WritesThePrintFileAndPrintsTheSameLines) {
  TestMachine tm;
  tm.WriteFile(LevelFile(7), Level(7));
  // The final space answers the wait and starts the copying.
  tm.keyboard.Type(std::string(GetParam().answer) + "7\r7\r ");
  PrintLevels(tm.cx);
  std::string expected = ExpectedFile(GetParam().print_file);
  EXPECT_EQ(tm.ReadFile(PrintFile(7)), expected);
  // The printer gets the lines of the file without their CR LF, after the banner.
  EXPECT_EQ(tm.printer.lines, PrinterJob(expected));
  EXPECT_EQ(tm.printer.jobs, 1);
  EXPECT_EQ(tm.ReadFile(LevelFile(7)), Level(7));
  // Number 1 is free again, so the level file and the print file have both been closed.
  EXPECT_EQ(tm.files.FreeFile(), 1);
  for (int row = 1; row <= Screen::kRows; ++row) EXPECT_EQ(RowUtf8(tm.screen, row), "") << row;
}

INSTANTIATE_TEST_SUITE_P(GraphicsOrNot, PrintLevelsSwitch,
                         ::testing::Values(SwitchCase{"n", "levels/screens/print_plain.txt",
                                                      "print_TROV7_plain.Prt"},
                                           SwitchCase{"Y", "levels/screens/print_graphics.txt",
                                                      "print_TROV7_graphics.Prt"}));

// Keeps the prompt row as it stands when the printer gets its first line, and
// whether that screen is on the terminal while the job goes to the printer.
class RowWatchingPrinter : public Printer {
 public:
  RowWatchingPrinter(const Screen& screen, const test::CountingDisplay& display)
      : screen_(screen), display_(display) {}
  void PrintLine(std::string_view) override {
    // The row is copied at the first line of the job because PrintLevels has cleared the screen by
    // the time it returns. Later lines leave the copy alone, as it is no longer empty.
    if (row_23.empty()) row_23 = RowUtf8(screen_, 23);
  }
  void EndJob() override { shown_during_job = display_.Shows(screen_); }
  std::string row_23;
  bool shown_during_job = false;

 private:
  const Screen& screen_;
  const test::CountingDisplay& display_;
};

TEST(PrintLevels, SaysWhichPrintFileItMakesWhileCopying) {
  TestMachine tm;
  RowWatchingPrinter printer(tm.screen, tm.display);
  // The devices are those of the test machine except for the printer, so the files and keys set up
  // on `tm` still apply.
  Machine machine{tm.screen, tm.keyboard, tm.display, tm.clock,
                  tm.files,  tm.speaker,  printer,    tm.notices};
  Context cx{machine, {}, {}, false};
  tm.WriteFile(LevelFile(7), Level(7));
  tm.keyboard.Type("n7\r7\r ");
  PrintLevels(cx);
  EXPECT_EQ(printer.row_23, "                   Making Print File => TrovData\\TROV7.Prt");
  EXPECT_TRUE(printer.shown_during_job);
}

TEST(PrintLevels, AReversedRangeIsPrintedInRisingOrder) {
  TestMachine tm;
  for (int level : {3, 4, 5}) tm.WriteFile(LevelFile(level), Level(level));
  // 5 and 3 are exchanged, so levels 3, 4 and 5 are printed, and the three spaces answer one wait
  // each.
  tm.keyboard.Type("n5\r3\r   ");
  PrintLevels(tm.cx);
  EXPECT_EQ(tm.keyboard.pending(), 0u);
  EXPECT_EQ(tm.printer.jobs, 3);
  ASSERT_EQ(tm.printer.lines.size(), 3u * 25u);
  for (int k = 0; k < 3; ++k) {
    std::string level = std::to_string(3 + k);
    // Each job has 25 lines and the first 3 are the banner, so level 4 has its title at index 25 +
    // 3 = 28.
    EXPECT_EQ(tm.printer.lines[k * 25 + 3].substr(0, 13), " Trov Level " + level);
    std::string print_file = tm.ReadFile(PrintFile(3 + k));
    // The 22 lines have 79 characters and CR LF each, 81 bytes, which makes 1,782 bytes.
    EXPECT_EQ(print_file.size(), 22u * 81u);
    EXPECT_EQ(print_file.substr(0, 13), " Trov Level " + level);
  }
}

TEST(PrintLevels, FirstLevelZeroReturnsWithoutTheSecondQuestion) {
  TestMachine tm;
  tm.WriteFile(LevelFile(1), Level(1));
  tm.keyboard.Type("n0\r");
  PrintLevels(tm.cx);
  // Row 9 is where the question for the last level would stand.
  EXPECT_EQ(RowUtf8(tm.screen, 9), "");
  EXPECT_EQ(tm.printer.jobs, 0);
  EXPECT_FALSE(tm.HasFile(PrintFile(1)));
}

TEST(PrintLevels, LastLevelZeroReturnsBeforePrinting) {
  TestMachine tm;
  tm.WriteFile(LevelFile(1), Level(1));
  tm.keyboard.Type("n1\r0\r");
  PrintLevels(tm.cx);
  EXPECT_EQ(RowUtf8(tm.screen, 9), "    Printing Stops at Trov Level, [0=Quit] => ? 0");
  EXPECT_EQ(tm.printer.jobs, 0);
  EXPECT_FALSE(tm.HasFile(PrintFile(1)));
}

TEST(PrintLevels, AMissingLevelEndsTheRunAfterTheLevelsBeforeIt) {
  TestMachine tm;
  tm.WriteFile(LevelFile(3), Level(3));
  tm.WriteFile(LevelFile(5), Level(5));
  // The space answers the wait for level 3 and the k the message for level 4. Level 5 has a file
  // but comes after the gap, so it is not printed.
  tm.keyboard.Type("n3\r5\r k");
  PrintLevels(tm.cx);
  EXPECT_EQ(tm.keyboard.pending(), 0u);
  EXPECT_EQ(RowUtf8(tm.screen, 5), "                   There is no Trov data file for level 4");
  EXPECT_EQ(RowUtf8(tm.screen, 7),
            "                   If it existed it would be named .... TrovData\\TROV4.DAT");
  EXPECT_EQ(tm.printer.jobs, 1);
  EXPECT_TRUE(tm.HasFile(PrintFile(3)));
  EXPECT_FALSE(tm.HasFile(PrintFile(4)));
  EXPECT_FALSE(tm.HasFile(PrintFile(5)));
}

// A level with a fraction has no file: 5.5 meets the missing-level message,
// as first level or, after the exchange, as last; .5 and 1E-10 are below 1.
TEST(PrintLevels, ALevelWithAFractionHasNoFile) {
  struct Case {
    const char* keys;
    std::string row_5;
    std::string row_7;
  };
  const std::string indent(19, ' ');
  const Case cases[] = {
      {"n5.5\r7\r ", indent + "There is no Trov data file for level 5.5",
       indent + "If it existed it would be named .... TrovData\\TROV5.5.DAT"},
      {"n7\r5.5\r ", indent + "There is no Trov data file for level 5.5",
       indent + "If it existed it would be named .... TrovData\\TROV5.5.DAT"},
      {"n.5\r", "", ""},
      {"n1E-10\r", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    TestMachine tm;
    // Levels 5, 6 and 7 exist, so rounding 5.5 to a whole level, or going on after the message,
    // would leave a print file behind.
    for (int level : {5, 6, 7}) tm.WriteFile(LevelFile(level), Level(level));
    tm.keyboard.Type(c.keys);
    PrintLevels(tm.cx);
    EXPECT_EQ(tm.keyboard.pending(), 0u);
    EXPECT_EQ(RowUtf8(tm.screen, 5), c.row_5);
    EXPECT_EQ(RowUtf8(tm.screen, 7), c.row_7);
    EXPECT_EQ(tm.printer.jobs, 0);
    for (int level : {5, 6, 7}) EXPECT_FALSE(tm.HasFile(PrintFile(level)));
    EXPECT_EQ(tm.files.FreeFile(), 1);
  }
}

TEST(PrintLevels, PrintingAgainReplacesThePrintFile) {
  TestMachine tm;
  tm.WriteFile(LevelFile(7), Level(7));
  // The old file is longer than the 1,782 bytes of the new one, so any tail left over would show.
  // Its lower-case name is kept, and no second file appears beside it.
  tm.WriteFile("TrovData/trov7.prt", std::string(3000, 'Z'));
  tm.keyboard.Type("n7\r7\r ");
  PrintLevels(tm.cx);
  EXPECT_EQ(tm.ReadFile("TrovData/trov7.prt"), ExpectedFile("print_TROV7_plain.Prt"));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(tm.dir / "TrovData")) {
    names.push_back(entry.path().filename().string());
  }
  // A directory is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"TROV7.DAT", "trov7.prt"}));
}

TEST(PrintLevels, AnAbsentMarkerIsNoneInCapitals) {
  TestMachine tm;
  tm.WriteFile(LevelFile(2), LevelFileBytes(" 2", kLevelWithoutMarkers));
  tm.keyboard.Type("y2\r2\r ");
  PrintLevels(tm.cx);
  const std::string print_file = tm.ReadFile(PrintFile(2));
  auto panel = [&](int row) {
    // Row 5, for example, starts at byte 4 * 81 = 324. The 79 characters leave out CR LF, and
    // index 66 is column 67, where the panel starts.
    std::string line = print_file.substr(static_cast<size_t>(row - 1) * 81, 79).substr(66);
    // On a blank panel find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
    // empty string.
    return line.substr(0, line.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(panel(5), "  NONE");
  EXPECT_EQ(panel(6), "");
  EXPECT_EQ(panel(9), "  NONE");
  EXPECT_EQ(panel(13), "  NONE");
  EXPECT_EQ(panel(14), "");
}

TEST(PrintLevels, TheLevelFileGoesUnderFileNumberTwo) {
  TestMachine tm;
  tm.WriteFile(LevelFile(7), Level(7));
  tm.WriteFile("other.txt", "held");
  // Number 2 is taken by another file beforehand. The run must still succeed and must leave the
  // number closed.
  tm.files.OpenRandom(2, "other.txt", 1);
  tm.keyboard.Type("n7\r7\r ");
  PrintLevels(tm.cx);
  EXPECT_FALSE(tm.files.IsOpen(2));
  EXPECT_EQ(tm.ReadFile(PrintFile(7)), ExpectedFile("print_TROV7_plain.Prt"));
}

TEST(PrinterGlyph, DoubleLinesBecomeStarsOtherHighCodesHashes) {
  struct Case {
    int cell;
    int printed;
  };
  // The cases sit on both sides of each change: 156 is kept and 157 becomes a hash, 184 and 189
  // are hashes around the stars 185 to 188, and 213 is a star next to the hash 214.
  const Case cases[] = {
      {1, 1},     {' ', ' '}, {'U', 'U'}, {'X', 'X'}, {'t', 't'}, {130, 130},
      {156, 156}, {157, '#'}, {176, '#'}, {179, '#'}, {184, '#'}, {185, '*'},
      {186, '*'}, {187, '*'}, {188, '*'}, {189, '#'}, {196, '#'}, {198, '#'},
      {199, '*'}, {200, '*'}, {201, '*'}, {202, '*'}, {203, '*'}, {204, '*'},
      {205, '*'}, {213, '*'}, {214, '#'}, {218, '#'}, {255, '#'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrinterGlyph(static_cast<std::uint8_t>(c.cell)), c.printed) << "cell " << c.cell;
  }
}

// The real printer backend, looking for lp in `lp_folder` only.
struct LpMachine {
  explicit LpMachine(const std::string& lp_folder) : printer(lp_folder) {}
  TestMachine tm;
  LpPrinter printer;
  // Members are built in the order they are declared, so `tm` and `printer` must stay above
  // `machine`, which is made from them.
  Machine machine{tm.screen, tm.keyboard, tm.display, tm.clock,
                  tm.files,  tm.speaker,  printer,    tm.notices};
  Context cx{machine, {}, {}, false};
};

// Gives the code of the Failure that ended the run, or -1 if PrintLevels returned normally.
int FailureCode(LpMachine& lm) {
  try {
    PrintLevels(lm.cx);
  } catch (const Failure& failure) {
    return failure.code();
  }
  return -1;
}

TEST(PrintLevelsOnLp, LpReceivesTheLinesAsUtf8WithNoArguments) {
  StandInLp lp;
  LpMachine lm(lp.folder());
  lm.tm.WriteFile(LevelFile(7), Level(7));
  lm.tm.keyboard.Type("y7\r7\r ");
  EXPECT_EQ(FailureCode(lm), -1);
  std::string expected;
  for (const std::string& line : PrinterJob(ExpectedFile("print_TROV7_graphics.Prt"))) {
    // Each CP437 line becomes UTF-8 and ends in a plain LF, not in the CR LF of the print file.
    expected += Cp437ToUtf8(line) + "\n";
  }
  EXPECT_EQ(lp.input(), expected);
  // The box characters are looked for on their own, since the comparison above uses the same
  // conversion on both sides.
  EXPECT_NE(lp.input().find(" ╔═════"), std::string::npos);
  EXPECT_EQ(lp.arguments(), "0\n");
  EXPECT_EQ(lp.runs(), 1);
}

TEST(PrintLevelsOnLp, NoLpIsDeviceUnavailableAfterThePrintFileWasWritten) {
  TempDir empty;
  LpMachine lm(empty.path().string());
  lm.tm.WriteFile(LevelFile(7), Level(7));
  lm.tm.keyboard.Type("n7\r7\r ");
  EXPECT_EQ(FailureCode(lm), error_code::kDeviceUnavailable);
  // The print file is complete although printing failed, so it must be written before lp is
  // needed.
  EXPECT_EQ(lm.tm.ReadFile(PrintFile(7)), ExpectedFile("print_TROV7_plain.Prt"));
}

TEST(PrintLevelsOnLp, ARefusedJobIsADeviceFaultAfterThePrintFileWasWritten) {
  StandInLp lp(1, "lp: Error - No default destination.");
  LpMachine lm(lp.folder());
  for (int level : {3, 4}) lm.tm.WriteFile(LevelFile(level), Level(level));
  // There is a key for the wait of each level, so the run cannot end early for lack of keys.
  lm.tm.keyboard.Type("n3\r4\r  ");
  EXPECT_EQ(FailureCode(lm), 25);
  EXPECT_EQ(lp.runs(), 1);  // the run ends at the first refusal
  EXPECT_EQ(lm.tm.ReadFile(PrintFile(3)).size(), 22u * 81u);
  EXPECT_FALSE(lm.tm.HasFile(PrintFile(4)));
}

}  // namespace
}  // namespace trov

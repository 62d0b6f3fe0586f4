/*
 * Checks how a level drawing becomes the framed grid of 21 rows by 65 columns. ReadBytes takes
 * each drawing through the whole path: the bytes are written to a file, ReadDrawingFile splits
 * them into lines, and PlaceDrawing puts these into a framed grid and reports each row it fills.
 * One table of cases covers line ends, character sets and length limits, the other the places
 * where drawn lines join the frame. Expected rows are built here from the frame rules, and the
 * drawings are written as UTF-8 and converted with Cp437.
 */
#include "levels/drawing_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/cp437_text.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::Cp437;
using test::Repeat;
using test::TestMachine;

// Grid rows as the converter builds them, written out here from the frame rules.
const std::string kBlankRow(65, ' ');
// One blank, a corner, 62 cells and a corner make the 65 columns, so the frame stands in columns 2
// and 65 and the drawing in 3 to 64.
std::string TopFrame() { return " " + Cp437("╔") + Repeat("═", 62) + Cp437("╗"); }
std::string BottomFrame() { return " " + Cp437("╚") + Repeat("═", 62) + Cp437("╝"); }
// A drawing row: the left side, the line's 62 columns, the right side.
std::string DrawnRow(std::string_view line, std::string_view left = "║",
                     std::string_view right = "║") {
  // The line is converted before it is measured, since a box character takes three bytes in UTF-8
  // but one in the code page. Resizing to 64 then fills a short line with blanks or cuts a long
  // one, and the right side lands in column 65.
  std::string row = " " + Cp437(left) + Cp437(line);
  row.resize(64, ' ');
  return row + Cp437(right);
}

// All that one drawing produces: the finished grid, the row PlaceDrawing returned, the rows its
// callback named in order, and the text as it was read.
struct Read {
  LevelGrid grid;
  int last_row = 0;
  std::vector<int> rows_reported;
  DrawingText text;
};

// Runs one drawing through reader and placer on a fresh machine, and checks that the file was
// closed again.
Read ReadBytes(const std::string& bytes) {
  TestMachine tm;
  tm.WriteFile("TrovData/Trov1", bytes);
  Read read;
  read.grid = FramedGrid();
  read.text = ReadDrawingFile(tm.files, "TrovData\\Trov1");
  read.last_row =
      PlaceDrawing(read.text.lines, read.grid, [&](int row) { read.rows_reported.push_back(row); });
  EXPECT_EQ(tm.files.FreeFile(), 1);
  return read;
}

TEST(DrawingReader, FramedGridIsTheDoubleFrameAroundABlankArea) {
  LevelGrid grid = FramedGrid();
  EXPECT_EQ(grid[0], kBlankRow);
  EXPECT_EQ(grid[1], TopFrame());
  // Rows count from 1 and the array from 0, so row 3 is grid[2].
  for (int row = 3; row <= 20; ++row) EXPECT_EQ(grid[row - 1], DrawnRow("")) << "row " << row;
  EXPECT_EQ(grid[20], BottomFrame());
}

TEST(DrawingReader, DrawingNamesHaveNoExtension) {
  EXPECT_EQ(DrawingFileName(5), "TrovData\\Trov5");
  EXPECT_EQ(DrawingFileName(12), "TrovData\\Trov12");
  // A whole number gives no decimal point and no blank, while a fraction stays in the name.
  EXPECT_EQ(DrawingFileName(5.5f), "TrovData\\Trov5.5");
}

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;  // as they land in rows 3 onwards (UTF-8 here)
  // The cases expect kLinux when LF alone ends the lines or when the text is UTF-8, even with CR
  // LF ends. Everything else is kDos, an empty file included.
  DrawingForm form = DrawingForm::kDos;
  // How many characters had no code page byte and became blanks.
  int blanked = 0;
  std::string rest = "";  // the bytes after line 18
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class DrawingLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(DrawingLines, LandInRowsThreeOnwards) {
  const LineCase& c = GetParam();
  Read read = ReadBytes(c.bytes);
  int count = static_cast<int>(c.lines.size());
  // The result is the row after the last line: two lines fill rows 3 and 4 and give 5, and an
  // empty file gives 3. A full drawing of 18 lines stops at 20, its own last row, because row 21
  // is the frame.
  EXPECT_EQ(read.last_row, count == 18 ? 20 : count + 3);
  std::vector<int> expected_reports;
  for (int k = 0; k < count; ++k) {
    expected_reports.push_back(k + 3);
    EXPECT_EQ(read.grid[k + 2], DrawnRow(c.lines[k])) << "line " << k + 1;
  }
  EXPECT_EQ(read.rows_reported, expected_reports);
  // Rows below the drawing must still be the empty frame.
  for (int row = count + 3; row <= 20; ++row) EXPECT_EQ(read.grid[row - 1], DrawnRow(""));
  EXPECT_EQ(read.grid[1], TopFrame());
  EXPECT_EQ(read.grid[20], BottomFrame());
  EXPECT_EQ(read.text.rest, c.rest);
  EXPECT_EQ(read.text.form, c.form);
  EXPECT_EQ(read.text.blanked, c.blanked);
}

// Every line gets the end, the last one too, so no case built from this has an unfinished last
// line.
std::string Numbered(int count, const char* end) {
  std::string text;
  for (int k = 1; k <= count; ++k) text += "line " + std::to_string(k) + end;
  return text;
}

std::vector<std::string> NumberedLines(int count) {
  std::vector<std::string> lines;
  for (int k = 1; k <= count; ++k) lines.push_back("line " + std::to_string(k));
  return lines;
}

// 62 characters that fit and 8 that do not. The b's must be dropped, not carried over to the next
// row.
const std::string k70 = std::string(62, 'a') + "bbbbbbbb";
const std::string kTenByTen = [] {
  std::string text;
  for (char c = 'a'; c <= 'j'; ++c) text += std::string(10, c) + "\n";
  return text;
}();

INSTANTIATE_TEST_SUITE_P(
    Rules, DrawingLines,
    ::testing::Values(
        LineCase{"CrLf", "ab\r\ncd\r\n", {"ab", "cd"}},
        LineCase{"CrOnly", "ab\rcd\r", {"ab", "cd"}},
        LineCase{"LfCrAsNormalised", "ab\n\rcd\n\r", {"ab", "cd"}},
        // With no CR anywhere LF ends the lines; one CR makes LF mere filler.
        LineCase{"LfOnly",
                 kTenByTen,
                 {"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "dddddddddd", "eeeeeeeeee",
                  "ffffffffff", "gggggggggg", "hhhhhhhhhh", "iiiiiiiiii", "jjjjjjjjjj"},
                 DrawingForm::kLinux},
        LineCase{"LfLinesWithOneCrAreOneLine", "ab\ncd\nef\r", {"abcdef"}},
        LineCase{"LfOnlyLastLineWithoutLf", "ab\n\ncd", {"ab", "", "cd"}, DrawingForm::kLinux},
        // UTF-8 text with characters above 127 is read as code page 437.
        LineCase{"Utf8BoxCharacters", "╔═U═╗\n║ X ▒║\n", {"╔═U═╗", "║ X ▒║"}, DrawingForm::kLinux},
        LineCase{"Utf8WithCrLf", "┌─┐\r\n└─┘\r\n", {"┌─┐", "└─┘"}, DrawingForm::kLinux},
        LineCase{
            "Utf8CharactersTheCodePageLacks", "a€b✓\nc\n", {"a b ", "c"}, DrawingForm::kLinux, 2},
        // Single bytes above 127 that are not UTF-8 are the code page's own.
        LineCase{"Cp437Bytes", Cp437("╔═╗") + "\r\n" + Cp437("╚═╝"), {"╔═╗", "╚═╝"}},
        LineCase{"Cp437BytesWithLfOnly", Cp437("╔═╗") + "\n", {"╔═╗"}, DrawingForm::kLinux},
        LineCase{"SeventyCharacters", k70 + "\r\nnext\r\n", {std::string(62, 'a'), "next"}},
        LineCase{"LastLineWithoutCr", "ab\r\ncd", {"ab", "cd"}},
        LineCase{"EmptyLinesInside", "ab\r\n\r\n\r\ncd\r\n", {"ab", "", "", "cd"}},
        LineCase{"ByteTwentySixEndsTheFile",
                 "ab\r\n\x1A"
                 "cd\r\n",
                 {"ab"}},
        LineCase{"ByteTwentySixEndsALine",
                 "ab\x1A"
                 "cd\r\n",
                 {"ab"}},
        LineCase{"EmptyFile", "", {}},
        LineCase{"OnlyLineFeeds", "\n\n\n", {"", "", ""}, DrawingForm::kLinux},
        LineCase{"OnlyLineFeedsAndACr", "\n\n\r", {""}},
        LineCase{"EighteenLines", Numbered(18, "\r\n"), NumberedLines(18)},
        LineCase{"TwentyLines", Numbered(20, "\r\n"), NumberedLines(18), DrawingForm::kDos, 0,
                 "line 19\r\nline 20\r\n"},
        LineCase{"TwentyLinesAndByteTwentySix", Numbered(20, "\n") + "\x1A!", NumberedLines(18),
                 DrawingForm::kLinux, 0, "line 19\nline 20\n"}));

// A drawing and the single grid row that it should change or leave alone.
struct JunctionCase {
  const char* name;
  std::vector<std::string> drawing;  // UTF-8 lines
  int row;                           // the grid row to compare
  std::string expected;              // that row, built from the frame rules
};

void PrintTo(const JunctionCase& c, std::ostream* os) { *os << c.name; }

class FrameJunctions : public ::testing::TestWithParam<JunctionCase> {};

TEST_P(FrameJunctions, JoinTheFrameToTheDrawing) {
  const JunctionCase& c = GetParam();
  std::string bytes;
  // Code page bytes with CR LF ends need no conversion in the reader, so a failure here points to
  // the joining rules.
  for (const std::string& line : c.drawing) bytes += Cp437(line) + "\r\n";
  Read read = ReadBytes(bytes);
  EXPECT_EQ(read.grid[c.row - 1], c.expected);
}

std::vector<std::string> Lines(int count, const std::string& last) {
  std::vector<std::string> lines(static_cast<size_t>(count - 1), "x");
  lines.push_back(last);
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, FrameJunctions,
    ::testing::Values(
        JunctionCase{"DoubleLineAtTheStart", {"══ room"}, 3, DrawnRow("══ room", "╠")},
        JunctionCase{"DoubleLineAtPosition62",
                     {"a" + std::string(60, ' ') + "═"},
                     3,
                     DrawnRow("a" + std::string(60, ' ') + "═", "║", "╣")},
        JunctionCase{"DoubleLineOnBothEnds",
                     {"═" + std::string(60, '-') + "═"},
                     3,
                     DrawnRow("═" + std::string(60, '-') + "═", "╠", "╣")},
        JunctionCase{"DoubleLineAtPosition2", {" ═"}, 3, DrawnRow(" ═")},
        // Only columns 3 to 64 count: a 205 cut off at position 63 joins nothing.
        JunctionCase{"DoubleLineAtPosition63",
                     {std::string(62, '.') + "═"},
                     3,
                     DrawnRow(std::string(62, '.'))},
        JunctionCase{"SingleLineIsNoJunction", {"─ room ─"}, 3, DrawnRow("─ room ─")},
        JunctionCase{"LaterLineDoubleAtStart", {"a", "b", "═══"}, 5, DrawnRow("═══", "╠")},
        JunctionCase{"VerticalsInLineOneTeeTheTop",
                     {"║   ║"},
                     2,
                     " " + Cp437("╔╦═══╦") + Repeat("═", 57) + Cp437("╗")},
        JunctionCase{"VerticalInLineTwoLeavesTheTop", {"x", "║"}, 2, TopFrame()},
        JunctionCase{"VerticalInLineEighteenTeesTheBottom", Lines(18, "         ║"), 21,
                     " " + Cp437("╚") + Repeat("═", 9) + Cp437("╩") + Repeat("═", 52) + Cp437("╝")},
        JunctionCase{"VerticalAtPosition62OfLineEighteen", Lines(18, std::string(61, ' ') + "║"),
                     21, " " + Cp437("╚") + Repeat("═", 61) + Cp437("╩╝")},
        JunctionCase{"TenLinesGiveNoBottomTee", Lines(10, "║"), 21, BottomFrame()},
        JunctionCase{"VerticalInLineSeventeenLeavesTheBottom", Lines(17, "║"), 21, BottomFrame()}));

}  // namespace
}  // namespace trov

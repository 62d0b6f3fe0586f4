/*
 * Checks the mirroring of a drawing at three levels: the exchange of single glyphs, the rewriting
 * of the file in a regular form, and the whole step with its questions. MirrorDrawing asks for
 * left and right first, and for top and bottom only after a no. It then works on the first 18
 * lines, and in each of them on the first 62 characters. The tests write a drawing, run one step
 * with scripted keys and compare the file byte for byte, because DOS drawings and UTF-8 or LF
 * drawings are each written back in their own form.
 */
#include "levels/mirror_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "support/cp437_text.h"
#include "support/screen_rows.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::Cp437;
using test::KeysExhausted;
using test::RowUtf8;
using test::TestMachine;

// The same drawing under two names: this one is for the test's own reading and writing, the one
// with the backslash is what the program is given.
constexpr const char* kDrawing = "TrovData/Trov5";
constexpr const char* kDosName = "TrovData\\Trov5";

// A normalised line: 78 characters blank-filled, then LF and CR.
std::string Norm(std::string_view utf8) {
  std::string line = Cp437(utf8);
  // Works in both directions: a short line is filled with blanks and a long one is cut. The
  // conversion comes first, so 78 counts characters and not UTF-8 bytes, and the line has 80 bytes
  // in the end.
  line.resize(78, ' ');
  return line + "\x0A\x0D";
}

std::string CrLfLines(const std::vector<std::string>& utf8_lines) {
  std::string text;
  for (const std::string& line : utf8_lines) text += Cp437(line) + "\r\n";
  return text;
}

// A row without text reads as an empty string, so this holds only when no question, answer or
// notice is left on the screen.
bool ScreenIsBlank(const TestMachine& tm) {
  for (int row = 1; row <= 25; ++row) {
    if (!RowUtf8(tm.screen, row).empty()) return false;
  }
  return true;
}

// ---------------------------------------------------------------- MirrorGlyph

struct GlyphCase {
  int glyph;
  bool left_right, top_bottom;
  int expected;
};

// GoogleTest finds this by its name and argument type and uses it to show the case in its output.
void PrintTo(const GlyphCase& c, std::ostream* os) {
  *os << c.glyph << (c.left_right ? " L/R" : "") << (c.top_bottom ? " T/B" : "");
}

class MirrorGlyphTable : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(MirrorGlyphTable, ExchangesThePairs) {
  const GlyphCase& c = GetParam();
  EXPECT_EQ(MirrorGlyph(static_cast<std::uint8_t>(c.glyph), c.left_right, c.top_bottom),
            c.expected);
}

// Every pair stands in both directions, since a table that worked one way only would not bring a
// drawing back after two mirrorings. For example 185, a tee open to the left, becomes 204, and 204
// becomes 185. Tees such as 202 look the same from both sides and stay.
INSTANTIATE_TEST_SUITE_P(
    LeftRight, MirrorGlyphTable,
    ::testing::Values(GlyphCase{185, true, false, 204}, GlyphCase{204, true, false, 185},
                      GlyphCase{187, true, false, 201}, GlyphCase{201, true, false, 187},
                      GlyphCase{188, true, false, 200}, GlyphCase{200, true, false, 188},
                      GlyphCase{180, true, false, 195}, GlyphCase{195, true, false, 180},
                      GlyphCase{191, true, false, 218}, GlyphCase{218, true, false, 191},
                      GlyphCase{217, true, false, 192}, GlyphCase{192, true, false, 217},
                      // Pairs of the other table only are kept.
                      GlyphCase{202, true, false, 202}, GlyphCase{203, true, false, 203},
                      GlyphCase{193, true, false, 193}, GlyphCase{194, true, false, 194}));

// Corners change here too, but with other partners than before: 187 goes to 188, not to 201. The
// tees change roles, so 202 and 203 are exchanged while 185 and 204 stay.
INSTANTIATE_TEST_SUITE_P(
    TopBottom, MirrorGlyphTable,
    ::testing::Values(GlyphCase{202, false, true, 203}, GlyphCase{203, false, true, 202},
                      GlyphCase{187, false, true, 188}, GlyphCase{188, false, true, 187},
                      GlyphCase{201, false, true, 200}, GlyphCase{200, false, true, 201},
                      GlyphCase{191, false, true, 217}, GlyphCase{217, false, true, 191},
                      GlyphCase{218, false, true, 192}, GlyphCase{192, false, true, 218},
                      GlyphCase{193, false, true, 194}, GlyphCase{194, false, true, 193},
                      GlyphCase{185, false, true, 185}, GlyphCase{204, false, true, 204},
                      GlyphCase{180, false, true, 180}, GlyphCase{195, false, true, 195}));

// Both flags: the left/right table first, then the top/bottom one.
INSTANTIATE_TEST_SUITE_P(
    Both, MirrorGlyphTable,
    ::testing::Values(GlyphCase{187, true, true, 200}, GlyphCase{188, true, true, 201},
                      GlyphCase{218, true, true, 217}, GlyphCase{192, true, true, 191},
                      GlyphCase{185, true, true, 204}, GlyphCase{202, true, true, 203},
                      GlyphCase{187, false, false, 187}, GlyphCase{218, false, false, 218}));

TEST(MirrorGlyph, EverythingOutsideTheTablesStays) {
  // The sixteen codes that occur in at least one of the two tables. With both flags set, each of
  // the other 240 must come back as it was.
  const std::vector<int> in_tables = {180, 185, 187, 188, 191, 192, 193, 194,
                                      195, 200, 201, 202, 203, 204, 217, 218};
  for (int code = 0; code < 256; ++code) {
    if (std::find(in_tables.begin(), in_tables.end(), code) != in_tables.end()) continue;
    EXPECT_EQ(MirrorGlyph(static_cast<std::uint8_t>(code), true, true), code) << code;
  }
}

// ----------------------------------------------------------- NormaliseDrawing

struct NormaliseCase {
  const char* name;
  std::string before;
  std::string after;
  bool normalised = true;
};

void PrintTo(const NormaliseCase& c, std::ostream* os) { *os << c.name; }

class Normalise : public ::testing::TestWithParam<NormaliseCase> {};

TEST_P(Normalise, RewritesEightyByteLines) {
  TestMachine tm;
  tm.WriteFile(kDrawing, GetParam().before);
  // The call takes the DOS name, while the checks after it use the path with the slash.
  EXPECT_EQ(NormaliseDrawing(tm.cx, kDosName), GetParam().normalised);
  EXPECT_EQ(tm.ReadFile(kDrawing), GetParam().after);
  EXPECT_TRUE(tm.HasFile(kDrawing));
  // File number 1 is free again, so whatever was opened for the rewriting has been closed, also
  // when the drawing was left alone.
  EXPECT_EQ(tm.files.FreeFile(), 1);
}

// Numbered lines with the given end after each, so a line that is lost, doubled or out of order
// shows by its number.
std::string Lines(int count, const char* end) {
  std::string text;
  for (int k = 1; k <= count; ++k) text += "line " + std::to_string(k) + end;
  return text;
}

std::string NormLines(int count) {
  std::string text;
  for (int k = 1; k <= count; ++k) text += Norm("line " + std::to_string(k));
  return text;
}

// The letter changes exactly at the limit: a cut at 78 keeps all the a and not one b.
const std::string kNinety = std::string(78, 'a') + "bbbbbbbbbbbb";
// 1,440 bytes that are not lines at all.
const std::string kOddSlices = std::string(1439, '#') + "\r";

// A DOS drawing comes out in lines of 80 bytes, while LF or UTF-8 text keeps its line ends and
// loses the blanks at the end of its lines. Once a CR is present in a code page 437 drawing, a
// lone LF no longer ends a line; this is how two lines of 90 characters joined by LF count as one
// overlong line. Either way only the first 25 lines are rewritten, and the text stops at byte 26.
INSTANTIATE_TEST_SUITE_P(
    Cases, Normalise,
    ::testing::Values(
        NormaliseCase{"CrLf", "ab\r\n\r\n" + Cp437("┌─┐") + "\r\n",
                      Norm("ab") + Norm("") + Norm("┌─┐")},
        NormaliseCase{"LastLineWithoutCr", "ab\r\ncd", Norm("ab") + Norm("cd")},
        NormaliseCase{"LongLineCutAt78", kNinety + "\r\nx\r\n",
                      Norm(std::string(78, 'a')) + Norm("x")},
        // One line of more than 80 characters is a drawing whose line ends
        // were not read: it is left alone. Eighty are still a line.
        NormaliseCase{"OneLongLineIsLeftAlone", kNinety + "\r\n", kNinety + "\r\n", false},
        NormaliseCase{"LfLinesWithOneCrAreLeftAlone", kNinety + "\n" + kNinety + "\r",
                      kNinety + "\n" + kNinety + "\r", false},
        NormaliseCase{"EightyCharactersAreALine", std::string(80, 'e'), Norm(std::string(78, 'e'))},
        // A drawing with LF line ends and no CR keeps them; so does UTF-8 text.
        NormaliseCase{"LfOnlyStaysLf", "ab  \n\ncd\n", "ab\n\ncd\n"},
        NormaliseCase{"Utf8CrLfStaysCrLf", "╔═╗\r\n" + kNinety + "\r\n",
                      "╔═╗\r\n" + std::string(78, 'a') + "\r\n"},
        NormaliseCase{"Utf8LackingCharactersBecomeBlanks", "╔€╗ \n", "╔ ╗\n"},
        NormaliseCase{"ThirtyLfLinesKeepTheirLastFiveAsTheyStand", Lines(30, "  \n"),
                      Lines(25, "\n") + "line 26  \nline 27  \nline 28  \n"
                                        "line 29  \nline 30  \n"},
        NormaliseCase{"ByteTwentySixEnds",
                      "ab\r\n\x1A"
                      "cd\r\n",
                      Norm("ab")},
        NormaliseCase{"EmptyStaysEmpty", "", ""},
        NormaliseCase{"TwentyLines", Lines(20, "\r\n"), NormLines(20)},
        // Lines after the 25th follow unchanged.
        NormaliseCase{"ThirtyLinesKeepTheirLastFiveAsTheyStand", Lines(30, "\r\n"),
                      NormLines(25) + "line 26\r\nline 27\r\nline 28\r\nline 29\r\nline 30\r\n"},
        NormaliseCase{"TwentySixthLineAndEndOfText",
                      Lines(26, "\r\n") + "\x1A"
                                          "junk",
                      NormLines(25) + "line 26\r\n"},
        NormaliseCase{"AlreadyNormalisedStaysTheSame", NormLines(5), NormLines(5)},
        NormaliseCase{"ExactlyFourteenFortyIsLeftAlone", kOddSlices, kOddSlices},
        NormaliseCase{"FourteenFortyOneIsNormalised", kOddSlices + "x",
                      Norm(std::string(78, '#')) + Norm("x")}));

TEST(Normalise, ANormalisedDrawingNormalisesToItself) {
  for (const std::string& drawing :
       {Lines(27, "\r\n"), Lines(27, "\n"), "╔═╗\r\n" + Lines(26, "\r\n"),
        "╔═╗ \n" + Lines(26, " \n") +
            "\x1A"
            "x",
        "┌€┐\n" + kNinety + "\n"}) {
    TestMachine tm;
    tm.WriteFile(kDrawing, drawing);
    NormaliseDrawing(tm.cx, kDosName);
    std::string once = tm.ReadFile(kDrawing);
    NormaliseDrawing(tm.cx, kDosName);
    EXPECT_EQ(tm.ReadFile(kDrawing), once) << drawing;
  }
}

// -------------------------------------------------------------- MirrorDrawing

TEST(MirrorDrawing, AsksLeftRightOnRow23) {
  TestMachine tm;
  tm.WriteFile(kDrawing, "ab\r\n");
  EXPECT_THROW(MirrorDrawing(tm.cx, kDosName), KeysExhausted);
  EXPECT_EQ(RowUtf8(tm.screen, 23), "   Mirror Trov .... Left <=> Right .... Y/N =>");
  EXPECT_EQ(tm.screen.row(), 23);
  // The question fills columns 1 to 46 and one blank follows, so the answer goes to column 48.
  EXPECT_EQ(tm.screen.column(), 48);
}

TEST(MirrorDrawing, NoThenAsksTopBottomOverTheFirstAnswer) {
  TestMachine tm;
  tm.WriteFile(kDrawing, "ab\r\n");
  // The second question has the same length and row as the first, so it covers it exactly, and the
  // first answer must be gone as well.
  tm.keyboard.Type("n");
  EXPECT_THROW(MirrorDrawing(tm.cx, kDosName), KeysExhausted);
  EXPECT_EQ(RowUtf8(tm.screen, 23), "   Mirror Trov ..... Top <=> Bottom ... Y/N =>");
  EXPECT_EQ(tm.screen.row(), 23);
  EXPECT_EQ(tm.screen.column(), 48);
}

TEST(MirrorDrawing, TwoNosLeaveTheFileAndTheScreen) {
  // Every key other than Y or y counts as a no, Enter and Escape included.
  for (const char* keys : {"nn", "NN", "x\r", "\x1bq"}) {
    TestMachine tm;
    tm.WriteFile(kDrawing, "ab\r\n");
    tm.keyboard.Type(keys);
    MirrorDrawing(tm.cx, kDosName);
    // The file is not even normalised: a rewritten one would have 80 bytes here.
    EXPECT_EQ(tm.ReadFile(kDrawing), "ab\r\n") << keys;
    EXPECT_EQ(RowUtf8(tm.screen, 23), "   Mirror Trov ..... Top <=> Bottom ... Y/N => No") << keys;
    EXPECT_EQ(RowUtf8(tm.screen, 24), "") << keys;
  }
}

TEST(MirrorDrawing, YesToTheFirstNeverAsksTheSecond) {
  for (const char* key : {"y", "Y"}) {
    TestMachine tm;
    tm.WriteFile(kDrawing, "ab\r\n");
    tm.keyboard.Type(key);
    MirrorDrawing(tm.cx, kDosName);  // a second question would run out of keys
    EXPECT_EQ(tm.keyboard.pending(), 0u);
    // Character i goes to place 63 - i, so a moves from 1 to 62 and b from 2 to 61, behind 60
    // blanks.
    EXPECT_EQ(tm.ReadFile(kDrawing), Norm(std::string(60, ' ') + "ba"));
    EXPECT_TRUE(ScreenIsBlank(tm));
    EXPECT_EQ(tm.files.FreeFile(), 1);
  }
}

// The drawing after one mirror step answered with `keys`.
std::string Mirrored(const std::string& drawing, const char* keys) {
  TestMachine tm;
  tm.WriteFile(kDrawing, drawing);
  tm.keyboard.Type(keys);
  MirrorDrawing(tm.cx, kDosName);
  EXPECT_TRUE(ScreenIsBlank(tm));
  return tm.ReadFile(kDrawing);
}

TEST(MirrorDrawing, LeftRightTurnsTheLineAndItsCorners) {
  // Turning the order and exchanging the glyphs go together. The corner that opened the first line
  // closes it, while the box and the two tees in the second line each look the same after both
  // changes.
  EXPECT_EQ(Mirrored(CrLfLines({"┌─U", "╔═╗ ├┤"}), "y"),
            Norm(std::string(59, ' ') + "U─┐") + Norm(std::string(56, ' ') + "├┤ ╔═╗"));
}

TEST(MirrorDrawing, EveryStepDropsPositions63To65) {
  std::string line = std::string(62, '.') + "abc";
  std::string kept = std::string(62, '.');
  EXPECT_EQ(Mirrored(line + "\r\n", "y"), Norm(kept));
  EXPECT_EQ(Mirrored(line + "\r\n", "ny").substr(17 * 80), Norm(kept));
}

// Exactly as many lines as are mirrored, with glyphs and a letter in the outer two, so that both a
// move and an exchange can be seen at the ends.
std::vector<std::string> EighteenLines() {
  std::vector<std::string> lines;
  lines.push_back("╔══U══╗");
  for (int k = 2; k <= 17; ++k) lines.push_back("line " + std::to_string(k));
  lines.push_back("└─┴─┘ X");
  return lines;
}

TEST(MirrorDrawing, TopBottomExchangesLinesOneAndEighteen) {
  // Line k goes to place 19 - k. The corners and the tee change with the move, but the X stays at
  // the right because the order within a line is kept.
  std::string expected = Norm("┌─┬─┐ X");
  for (int k = 17; k >= 2; --k) expected += Norm("line " + std::to_string(k));
  expected += Norm("╚══U══╝");
  EXPECT_EQ(Mirrored(CrLfLines(EighteenLines()), "nY"), expected);
}

TEST(MirrorDrawing, TopBottomOfAShortDrawingFillsEighteenLines) {
  // The lines that were never there come back as blank lines.
  std::string expected;
  for (int k = 1; k <= 15; ++k) expected += Norm("");
  // The three lines end up in places 18, 17 and 16, behind fifteen blank ones.
  expected += Norm("third") + Norm("╔═╦═╗") + Norm("first");
  std::string after = Mirrored(CrLfLines({"first", "╚═╩═╝", "third"}), "ny");
  ASSERT_EQ(after.size(), 1440u);
  EXPECT_EQ(after, expected);
}

TEST(MirrorDrawing, TwentyLinesMirrorOnlyTheFirstEighteen) {
  std::vector<std::string> lines;
  for (int k = 1; k <= 20; ++k) lines.push_back("┌" + std::to_string(k));
  std::string expected;
  for (int k = 1; k <= 18; ++k) {
    std::string number = std::to_string(k);
    std::string reversed(number.rbegin(), number.rend());
    expected += Norm(std::string(62 - 1 - number.size(), ' ') + reversed + "┐");
  }
  // These two are outside the mirrored part but still within the first 25 lines, so they are
  // brought to 80 bytes and otherwise keep their text and corners.
  expected += Norm("┌19") + Norm("┌20");
  std::string after = Mirrored(CrLfLines(lines), "y");
  ASSERT_EQ(after.size(), 1600u);
  EXPECT_EQ(after, expected);
}

TEST(MirrorDrawing, FourteenFortyBytesAreMirroredAsTheyStand) {
  // Eighteen slices of 80 bytes without line ends: 62 drawn bytes, three
  // that are dropped, fifteen that stay.
  std::string slice = Cp437("╗") + std::string(60, '-') + "U" + "abc" + "0123456789ABCDE";
  std::string drawing;
  for (int k = 0; k < 18; ++k) drawing += slice;
  // The 62 drawn bytes are turned and the three dropped ones become blanks. The other fifteen keep
  // their place, where an ordinary drawing would have its blanks and line end.
  std::string mirrored = "U" + std::string(60, '-') + Cp437("╔") + "   " + "0123456789ABCDE";
  std::string expected;
  for (int k = 0; k < 18; ++k) expected += mirrored;
  EXPECT_EQ(Mirrored(drawing, "y"), expected);
}

TEST(MirrorDrawing, LinesAfterTheTwentyFifthFollowUnchanged) {
  std::string tail = "line 26\r\nline 27";
  std::string after = Mirrored(Lines(25, "\r\n") + tail, "ny");
  EXPECT_EQ(after.size(), 25u * 80 + tail.size());
  EXPECT_EQ(after.substr(0, 80), Norm("line 18"));
  EXPECT_EQ(after.substr(24 * 80), Norm("line 25") + tail);
}

TEST(MirrorDrawing, ALinuxDrawingIsWrittenBackAsUtf8WithLf) {
  std::string tail = "line 26 ╔\nline 27\n";
  std::string drawing = "┌─U\n\n╔═╗ ├┤   \n" + Lines(22, "\n") + tail;
  std::string expected = std::string(59, ' ') + "U─┐\n\n" + std::string(56, ' ') + "├┤ ╔═╗\n";
  for (int k = 1; k <= 15; ++k) {
    std::string text = "line " + std::to_string(k);
    expected += std::string(62 - text.size(), ' ') + std::string(text.rbegin(), text.rend()) + "\n";
  }
  expected += Lines(22, "\n").substr(Lines(15, "\n").size()) + tail;
  EXPECT_EQ(Mirrored(drawing, "y"), expected);
}

TEST(MirrorDrawing, OneLineOfOverEightyCharactersIsLeftWithANotice) {
  // Line ends of a kind not read as such: the whole file reads as one line.
  std::string drawing = "┌──┐\n│X │\n└──┘\n" + std::string(70, '.') + "\r";
  // The last blank in each script is the key that dismisses the notice; without it the call would
  // end in KeysExhausted.
  for (const char* keys : {"y ", "ny "}) {
    TestMachine tm;
    tm.WriteFile(kDrawing, drawing);
    tm.keyboard.Type(keys);
    MirrorDrawing(tm.cx, kDosName);
    EXPECT_EQ(tm.keyboard.pending(), 0u) << keys;  // the notice waits for a key
    EXPECT_EQ(tm.ReadFile(kDrawing), drawing) << keys;
    EXPECT_EQ(RowUtf8(tm.screen, 24),
              "  One line of over 80 characters: line ends not read, drawing left as it was")
        << keys;
    EXPECT_EQ(tm.files.FreeFile(), 1);
  }
}

TEST(MirrorDrawing, AMissingDrawingIsAFailure) {
  TestMachine tm;
  std::filesystem::create_directory(tm.dir / "TrovData");
  // The y is needed to get past the question, since two refusals would return without touching the
  // file.
  tm.keyboard.Type("y");
  try {
    MirrorDrawing(tm.cx, kDosName);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    // Error 53 is a file that was not found; the folder was made above, so the path itself is in
    // order.
    EXPECT_EQ(failure.code(), 53);
  }
}

}  // namespace
}  // namespace trov

/*
 * Checks the level file format byte by byte, along with the file names, the marker search and the
 * glyphs shown to the player. A file is 25 records of 80 bytes: four headers, then 21 grid rows.
 * Expected bytes are put together by local helpers that do not call the encoder, so a mistake
 * shared by the writing and reading code cannot hide itself. Tests that touch files open a channel
 * on a test machine, use it and close it again.
 */
#include "data/level_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "data/hand_made_bytes.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::Padded;
using test::RandomBytes;
using test::TestMachine;

// A header record written out by hand: two 10-byte numbers, the caption in
// 58 bytes, LF then CR.
std::string HeaderBytes(std::string_view row, std::string_view column, std::string_view caption) {
  // The fields add up to 10 + 10 + 58 + 2 = 80 bytes. Padded also cuts text that is too long, so
  // an oversized caption would be shortened here without an error.
  return Padded(row, 10) + Padded(column, 10) + Padded(caption, 58) + "\x0A\x0D";
}

// 65 cells, a 13-byte label and the two end bytes also make 80, so rows and headers can share one
// file addressed by record number.
std::string RowBytes(std::string_view cells, std::string_view label) {
  return Padded(cells, 65) + Padded(label, 13) + "\x0A\x0D";
}

// Each row gets its full width at once, because Put overwrites cells in place and needs them to
// exist.
LevelGrid BlankGrid() {
  LevelGrid grid;
  grid.fill(std::string(kGridColumns, ' '));
  return grid;
}

// Rows and columns count from 1, as in the file. A 0 would wrap to a huge index, so the {0, 0}
// that stands for an absent marker must not be passed in.
void Put(LevelGrid& grid, int row, int column, char letter) {
  grid[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)] = letter;
}

TEST(LevelFile, WritesTwentyFiveRecordsOfEightyBytes) {
  // Level 7: stairs up at row 5, column 10; no stairs down; the teleport
  // square at row 12, column 40.
  LevelGrid grid = BlankGrid();
  // Each row starts with its own letter, a to u, so rows written in the wrong order would show up.
  for (int r = 1; r <= kGridRows; ++r) grid[r - 1][0] = static_cast<char>('a' + r - 1);
  grid[1] = std::string(65, '\xCD');  // bytes above 127 go through unchanged
  Put(grid, 5, 10, 'U');
  Put(grid, 12, 40, 'X');
  // The order is up, down, teleport, whereas the file stores teleport, up, down after the level
  // header.
  MarkerSpots markers{{5, 10}, {0, 0}, {12, 40}};

  TestMachine tm;
  std::filesystem::create_directory(tm.dir / "TrovData");
  tm.files.OpenRandom(1, "TrovData\\Trov7.DAT", kLevelRecordLength);
  WriteLevelRecords(tm.files, 1, 7, grid, markers);
  // Closed before the file is read back, so the comparison does not depend on what the channel may
  // still be buffering.
  tm.files.Close(1);

  std::string expected = HeaderBytes(" 7", " 0", "Trov Level 7") +
                         HeaderBytes(" 12", " 40", "Landing in Trov if teleported there!") +
                         HeaderBytes(" 5", " 10", "Location of stairs going up, row/column") +
                         HeaderBytes(" 0", " 0", "Location of stairs going down, row/column");
  for (int r = 1; r <= 21; ++r) {
    std::string cells(65, ' ');
    cells[0] = static_cast<char>('a' + r - 1);
    if (r == 2) cells = std::string(65, '\xCD');
    if (r == 5) cells[9] = 'U';
    if (r == 12) cells[39] = 'X';
    expected += RowBytes(cells, " Trov Row " + std::to_string(r));
  }
  std::string written = tm.ReadFile("TrovData/Trov7.DAT");
  // Stops the test on a short file, since substr throws when its start lies past the end.
  ASSERT_EQ(written.size(), 2000u);
  for (int record = 1; record <= 25; ++record) {
    size_t at = static_cast<size_t>(record - 1) * 80;
    EXPECT_EQ(written.substr(at, 80), expected.substr(at, 80)) << "record " << record;
  }
  // The labels' widths spelled out: two blanks after row 1, one after row 21.
  EXPECT_EQ(written.substr(4 * 80 + 65, 15), " Trov Row 1  \x0A\x0D");
  EXPECT_EQ(written.substr(24 * 80 + 65, 15), " Trov Row 21 \x0A\x0D");
}

TEST(LevelFile, CaptionOfATwoDigitLevel) {
  TestMachine tm;
  tm.files.OpenRandom(1, "Trov99.DAT", kLevelRecordLength);
  WriteLevelRecords(tm.files, 1, 99, BlankGrid(), {{0, 0}, {0, 0}, {3, 3}});
  tm.files.Close(1);
  EXPECT_EQ(tm.ReadFile("Trov99.DAT").substr(0, 80), HeaderBytes(" 99", " 0", "Trov Level 99"));
}

struct NameCase {
  float level;
  LevelNameForm form;
  const char* name;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class LevelFileNames : public ::testing::TestWithParam<NameCase> {};

// Unlike the numbers in the header records, the number in a name carries no leading blank.
TEST_P(LevelFileNames, DigitsWithoutABlank) {
  EXPECT_EQ(LevelFileName(GetParam().level, GetParam().form), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, LevelFileNames,
    ::testing::Values(NameCase{5, LevelNameForm::kConverter, "TrovData\\Trov5.DAT"},
                      NameCase{10, LevelNameForm::kConverter, "TrovData\\Trov10.DAT"},
                      NameCase{5, LevelNameForm::kViewer, "TrovData\\TROV5.DAT"},
                      NameCase{99, LevelNameForm::kViewer, "TrovData\\TROV99.DAT"},
                      NameCase{5, LevelNameForm::kTeleport, "TrovData\\Trov5.dat"},
                      // A fraction makes a name with two points.
                      NameCase{5.5f, LevelNameForm::kConverter, "TrovData\\Trov5.5.DAT"}));

// The test is whether the number's text is plain digits, with a minus sign allowed. 9999999 still
// prints in full, but 1e7 switches to an exponent and is turned down although it is whole.
TEST(LevelFile, OnlyLevelsOfPlainDigitsHaveAFile) {
  struct Case {
    float level;
    bool has_file;
  };
  const Case cases[] =
      {
          {5, true},     {-3, true},     {0, true},       {9999999, true},
          {5.5f, false}, {0.5f, false},  {1e-10f, false}, {-2.5f, false},
          {1e7f, false}, {1e20f, false},  // whole, but their number text takes an exponent
      };
  for (const Case& c : cases) {
    EXPECT_EQ(LevelHasFileName(c.level), c.has_file)
        << LevelFileName(c.level, LevelNameForm::kViewer);
  }
}

// The forms differ only in upper and lower case, so all of them have to resolve to the one file on
// disk, even where the host's file system tells case apart.
TEST(LevelFile, AllThreeFormsNameOneFile) {
  TestMachine tm;
  tm.WriteFile("TrovData/Trov12.DAT", std::string(2000, ' '));
  for (LevelNameForm form :
       {LevelNameForm::kConverter, LevelNameForm::kViewer, LevelNameForm::kTeleport}) {
    EXPECT_EQ(tm.files.HostPath(LevelFileName(12, form)),
              (tm.dir / "TrovData" / "Trov12.DAT").string());
  }
}

struct MarkerCase {
  const char* name;
  // Row, column and letter, in that order.
  std::vector<std::tuple<int, int, char>> letters;
  int rows_used;
  MarkerSpots expected;
};

void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.name; }

class FindMarkersTest : public ::testing::TestWithParam<MarkerCase> {};

// Each marker letter is searched for on its own: a later row beats an earlier one, and within a
// row the lowest column wins. In AllInOneRow, U stands in columns 60 and 2, so up becomes {6, 2}.
// With 14 rows used, the X in row 15 is ignored and the one in row 10 is taken.
TEST_P(FindMarkersTest, TakesTheLastRowAndItsLeftmostColumn) {
  LevelGrid grid = BlankGrid();
  for (auto [row, column, letter] : GetParam().letters) Put(grid, row, column, letter);
  MarkerSpots spots = FindMarkers(grid, GetParam().rows_used);
  EXPECT_EQ(spots.up, GetParam().expected.up);
  EXPECT_EQ(spots.down, GetParam().expected.down);
  EXPECT_EQ(spots.teleport, GetParam().expected.teleport);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindMarkersTest,
    ::testing::Values(
        MarkerCase{"None", {}, 21, {}},
        MarkerCase{"OneOfEach",
                   {{5, 10, 'U'}, {9, 3, 'D'}, {12, 40, 'X'}},
                   21,
                   {{5, 10}, {9, 3}, {12, 40}}},
        MarkerCase{"LaterRowWins", {{8, 30, 'X'}, {12, 5, 'X'}}, 21, {{}, {}, {12, 5}}},
        MarkerCase{"LeftmostInARow", {{12, 50, 'X'}, {12, 7, 'X'}}, 21, {{}, {}, {12, 7}}},
        MarkerCase{"AllInOneRow",
                   {{6, 9, 'D'}, {6, 4, 'X'}, {6, 60, 'U'}, {6, 2, 'U'}},
                   21,
                   {{6, 2}, {6, 9}, {6, 4}}},
        MarkerCase{"LowerCaseIsNoMarker", {{4, 4, 'u'}, {5, 5, 'd'}, {6, 6, 'x'}}, 21, {}},
        MarkerCase{"LastColumnCounts", {{20, 65, 'U'}}, 21, {{20, 65}, {}, {}}},
        MarkerCase{"RowsPastTheUsedOnesAreNotScanned",
                   {{10, 5, 'X'}, {15, 5, 'X'}},
                   14,
                   {{}, {}, {10, 5}}}));

TEST(LevelFile, PathSquaresAreCodes169To218) {
  // The counter is an int because an eight-bit one would wrap to 0 and never reach 256.
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(IsPathSquare(static_cast<std::uint8_t>(code)), code >= 169 && code <= 218)
        << "code " << code;
  }
}

// Case matters: t is hidden behind a question mark, while T is shown as it is.
TEST(LevelFile, PlayerGlyphHidesTheSpecialSquares) {
  for (char c : std::string("fbchlpw")) EXPECT_EQ(PlayerGlyph(c), '!') << c;
  for (char c : std::string("OHVWt")) EXPECT_EQ(PlayerGlyph(c), '?') << c;
  EXPECT_EQ(PlayerGlyph('X'), 1);
  // Everything else shows as it is: the stairs, the other case, the lines.
  for (int c : std::initializer_list<int>{'U', 'D', 'x', 'T', 'F', 'o', 'v', ' ', 0xCD, 0xC4, 1}) {
    // The cast keeps codes such as 0xCD at 205; as a signed char they would turn negative and fail
    // the comparison.
    EXPECT_EQ(PlayerGlyph(static_cast<std::uint8_t>(c)), c) << c;
  }
}

// Random bytes are mostly not valid records, so this demands that decoding keep every field raw,
// including the last two bytes, which need not be LF and CR. Fixed seeds make a failure
// repeatable.
TEST(LevelFile, RecordsComeBackByteForByte) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::string bytes = RandomBytes(80, seed);
    EXPECT_EQ(EncodeLevelHeader(DecodeLevelHeader(bytes)), bytes);
    EXPECT_EQ(EncodeLevelRow(DecodeLevelRow(bytes)), bytes);
  }
}

TEST(LevelFile, ReadsTheWholeGridInOrderAndHandsOnEachRowAsRead) {
  TestMachine tm;
  std::string file;
  // Four filler headers take up records 1 to 4, so grid row r is record r + 4. Their text differs
  // from the rows, which would expose a read that starts too early.
  for (int k = 0; k < 4; ++k) file += HeaderBytes(" 9", " 9", "");
  for (int r = 1; r <= 21; ++r) file += RowBytes(std::string(65, static_cast<char>('a' + r)), "");
  tm.WriteFile("TrovData/Trov4.dat", file);
  tm.files.OpenRandom(1, "TrovData\\Trov4.dat", kLevelRecordLength);
  std::vector<std::string> handed;
  // The callback gets row numbers counted from 1, while the returned grid is indexed from 0: row
  // 10, filled with k, is handed on as "10k" and sits in grid[9].
  LevelGrid grid = ReadLevelGrid(tm.files, 1, [&](int row, const std::string& cells) {
    handed.push_back(std::to_string(row) + cells.substr(0, 1));
  });
  tm.files.Close(1);
  EXPECT_EQ(grid[0], std::string(65, 'b'));
  EXPECT_EQ(grid[20], std::string(65, 'v'));
  // Has to stop the test on a wrong count, because the lines below index into the list.
  ASSERT_EQ(handed.size(), 21u);
  EXPECT_EQ(handed.front(), "1b");
  EXPECT_EQ(handed[9], "10k");
  EXPECT_EQ(handed.back(), "21v");
}

TEST(LevelFile, ReadsGridRowsAndHeaderNumbers) {
  TestMachine tm;
  std::string file = HeaderBytes(" 3", " 0", "Trov Level 3") +
                     HeaderBytes(" 14", " 52", "Landing in Trov if teleported there!") +
                     HeaderBytes(" 0", " 0", "") + HeaderBytes(" 0", " 0", "");
  for (int r = 1; r <= 21; ++r) file += RowBytes(std::string(65, static_cast<char>('A' + r)), "");
  tm.WriteFile("TrovData/Trov3.dat", file);
  tm.files.OpenRandom(1, "TrovData\\Trov3.dat", kLevelRecordLength);
  // ReadGridRow takes the grid row and skips the headers itself, so row 1 is record 5. Get,
  // further down, takes the plain record number, where 2 is the teleport header.
  EXPECT_EQ(ReadGridRow(tm.files, 1, 1), std::string(65, 'B'));
  EXPECT_EQ(ReadGridRow(tm.files, 1, 21), std::string(65, 'V'));
  LevelHeaderRecord landing = DecodeLevelHeader(tm.files.Get(1, 2));
  EXPECT_EQ(HeaderNumber(landing.RowText), 14);
  EXPECT_EQ(HeaderNumber(landing.ColumnText), 52);
  // Decoding keeps the blank padding, so the caption is compared at its full 58 bytes.
  EXPECT_EQ(landing.Caption, Padded("Landing in Trov if teleported there!", 58));
  tm.files.Close(1);
}

}  // namespace
}  // namespace trov

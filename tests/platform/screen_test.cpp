/*
 * Pins down how Screen moves its cursor, wraps, scrolls and colours cells on a grid of 25 rows by
 * 80 columns, both counted from 1. Tests place the cursor, write with Print, Put or PrintLine,
 * then read back the cells and the cursor. Much of it turns on the held wrap: after a character
 * lands in column 80 the cursor reads as column 81, and the move to the next row waits for the
 * next character. Failures are compared by code, where 5 is a refused argument and 0 means that
 * nothing failed.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/failure.h"
#include "support/expected_screen.h"
#include "support/failure_code.h"

namespace trov {
namespace {

// Columns count from 1, substr from 0. A length that runs past column 80 gives a shorter string,
// not an error. Many tests ask for one column more than was written, to show that the next cell is
// still blank.
std::string TextAt(const Screen& screen, int row, int column, int length) {
  return std::string(
      screen.RowText(row).substr(static_cast<size_t>(column - 1), static_cast<size_t>(length)));
}

std::string Blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Each row of the screen holds "Row N" at column 1.
void NumberEveryRow(Screen& screen) {
  // The labels show how far the rows have moved: "Row 2" on row 1 means one scroll. No line end
  // follows row 25, so the numbering itself scrolls nothing.
  for (int r = 1; r <= Screen::kRows; ++r) {
    screen.Locate(r, 1);
    screen.Print("Row " + std::to_string(r));
  }
}

using test::FailureCode;

TEST(ScreenPrint, ItemThatWouldRunPastColumn80StartsOnTheNextRow) {
  Screen screen;
  // Columns 70 to 80 hold 11 characters and the text has 52, so it moves to row 3 whole. Row 2
  // stays blank and the cursor ends in column 53.
  screen.Locate(2, 70);
  screen.Print("DESPITE BEING LOCATED ON ROW 2, THIS PRINTS ON ROW 3");
  EXPECT_EQ(screen.RowText(2), Blanks(80));
  EXPECT_EQ(TextAt(screen, 3, 1, 53), "DESPITE BEING LOCATED ON ROW 2, THIS PRINTS ON ROW 3 ");
  EXPECT_EQ(screen.row(), 3);
  EXPECT_EQ(screen.column(), 53);
}

TEST(ScreenPrint, FitRuleIsAppliedToEachItem) {
  Screen screen;
  screen.Locate(4, 71);
  // Ten characters from column 71 end exactly in column 80, so they fit. The "X" is judged by
  // itself and finds no room left.
  screen.Print("1234567890");
  EXPECT_EQ(TextAt(screen, 4, 71, 10), "1234567890");
  EXPECT_EQ(screen.row(), 4);
  screen.Print("X");
  EXPECT_EQ(TextAt(screen, 5, 1, 2), "X ");
  EXPECT_EQ(screen.row(), 5);
  EXPECT_EQ(screen.column(), 2);
}

TEST(ScreenPrint, ItemStartedInColumn1WrapsCharacterByCharacter) {
  Screen screen;
  screen.Locate(7, 1);
  screen.Print(std::string(80, 'a') + std::string(20, 'b'));
  EXPECT_EQ(screen.RowText(7), std::string(80, 'a'));
  EXPECT_EQ(TextAt(screen, 8, 1, 21), std::string(20, 'b') + " ");
  EXPECT_EQ(screen.row(), 8);
  EXPECT_EQ(screen.column(), 21);
}

TEST(ScreenPrint, ItemLongerThanARowWrapsFromWhereTheCursorIs) {
  Screen screen;
  screen.Locate(7, 71);
  // At 85 characters the item would not fit on an empty row either, so it is split where it
  // stands: 10 on row 7 and 75 on row 8.
  screen.Print(std::string(85, 'c'));
  EXPECT_EQ(TextAt(screen, 7, 71, 10), std::string(10, 'c'));
  EXPECT_EQ(TextAt(screen, 8, 1, 76), std::string(75, 'c') + " ");
  EXPECT_EQ(screen.row(), 8);
  EXPECT_EQ(screen.column(), 76);
}

TEST(ScreenPrint, TypedCharactersHaveNoFitRule) {
  Screen screen;
  screen.Locate(6, 78);
  // Columns 78 to 80 take "abc" and only "d" wraps. Print would have moved all four characters to
  // row 7.
  screen.Put("abcd");
  EXPECT_EQ(TextAt(screen, 6, 78, 3), "abc");
  EXPECT_EQ(TextAt(screen, 7, 1, 2), "d ");
}

TEST(ScreenPrint, EightyCharactersThenALineEndAdvanceOneRowOnly) {
  Screen screen;
  screen.Locate(10, 1);
  // The line end uses up the held wrap. If both took effect, the cursor would be on row 12 and row
  // 11 would be left empty.
  screen.PrintLine(std::string(80, '-'));
  EXPECT_EQ(screen.RowText(10), std::string(80, '-'));
  EXPECT_EQ(screen.row(), 11);
  EXPECT_EQ(screen.column(), 1);
  screen.Print("x");
  EXPECT_EQ(TextAt(screen, 11, 1, 2), "x ");
}

TEST(ScreenPrint, CharacterIntoColumn80HoldsTheCursorUntilTheNextCharacter) {
  Screen screen;
  screen.Locate(10, 1);
  screen.Print(std::string(80, '-'));
  EXPECT_EQ(screen.row(), 10);
  EXPECT_EQ(screen.column(), 81);
  EXPECT_EQ(screen.RowText(11), Blanks(80));
  screen.Print("x");
  EXPECT_EQ(TextAt(screen, 11, 1, 2), "x ");
  EXPECT_EQ(screen.row(), 11);
  EXPECT_EQ(screen.column(), 2);
}

TEST(ScreenPrint, LocateCancelsAHeldWrap) {
  Screen screen;
  screen.Locate(10, 1);
  screen.Print(std::string(80, '-'));
  // Had the wrap survived the move, "x" would have gone to the start of the row below instead of
  // row 3, column 5.
  screen.Locate(3, 5);
  screen.Print("x");
  EXPECT_EQ(TextAt(screen, 3, 5, 2), "x ");
  EXPECT_EQ(screen.RowText(11), Blanks(80));
}

TEST(ScreenPrint, Column80OfRow25IsWrittenWithoutScrolling) {
  Screen screen;
  NumberEveryRow(screen);
  screen.Locate(25, 80);
  // Filling the last cell only holds the wrap, so row 1 keeps its label. The scroll comes with
  // "y", which carries "x" up to row 24.
  screen.Print("x");
  EXPECT_EQ(TextAt(screen, 1, 1, 6), "Row 1 ");
  EXPECT_EQ(TextAt(screen, 25, 80, 1), "x");
  // The next character scrolls.
  screen.Print("y");
  EXPECT_EQ(TextAt(screen, 1, 1, 6), "Row 2 ");
  EXPECT_EQ(TextAt(screen, 24, 80, 1), "x");
  EXPECT_EQ(TextAt(screen, 25, 1, 2), "y ");
}

TEST(ScreenPrintAt, PrintsFromThePlaceAndOnlyTheLineFormEndsTheLine) {
  Screen screen;
  screen.PrintAt(6, 10, "abc");
  // Reading from column 9 for five columns also checks the blank cell on each side of the text.
  EXPECT_EQ(TextAt(screen, 6, 9, 5), " abc ");
  EXPECT_EQ(screen.row(), 6);
  EXPECT_EQ(screen.column(), 13);

  screen.PrintLineAt(8, 20, "xyz");
  EXPECT_EQ(TextAt(screen, 8, 19, 5), " xyz ");
  EXPECT_EQ(screen.row(), 9);
  EXPECT_EQ(screen.column(), 1);

  // The fit rule still applies after the move.
  screen.PrintAt(12, 75, "too long");
  // Six columns are left from column 75 and the text has eight characters, so it goes to row 13
  // whole.
  EXPECT_EQ(screen.RowText(12), Blanks(80));
  EXPECT_EQ(TextAt(screen, 13, 1, 9), "too long ");

  // A place off the screen is error 5 and writes nothing.
  Screen untouched;
  EXPECT_EQ(FailureCode([&] { untouched.PrintAt(26, 1, "x"); }), 5);
  EXPECT_EQ(FailureCode([&] { untouched.PrintLineAt(1, 81, "x"); }), 5);
  for (int r = 1; r <= Screen::kRows; ++r) EXPECT_EQ(untouched.RowText(r), Blanks(80));
}

TEST(ScreenScroll, LineEndOnRow24GoesToRow25WithoutScrolling) {
  Screen screen;
  NumberEveryRow(screen);
  screen.Locate(24, 10);
  screen.LineEnd();
  EXPECT_EQ(screen.row(), 25);
  EXPECT_EQ(screen.column(), 1);
  EXPECT_EQ(TextAt(screen, 1, 1, 6), "Row 1 ");
  EXPECT_EQ(TextAt(screen, 25, 1, 7), "Row 25 ");
}

TEST(ScreenScroll, LineEndOnRow25ScrollsAll25RowsAndBlanksTheNewRowInCurrentColours) {
  Screen screen;
  // Two colour pairs tell the cells apart: 15 on 4 for what was there before, 11 on 1 for the "!"
  // and for the row that the scroll brings in.
  screen.SetColor(15, 4);
  screen.Clear();
  NumberEveryRow(screen);
  screen.SetColor(11, 1);
  screen.Locate(25, 8);
  screen.PrintLine("!");

  std::string expected;
  for (int r = 2; r <= 24; ++r) expected += "Row " + std::to_string(r) + "\n";
  // The "!" in column 8 leaves column 7 blank after "Row 25". The empty line at the end stands for
  // the new row 25.
  expected += "Row 25 !\n\n";
  EXPECT_TRUE(test::ScreenMatchesText(screen, expected));
  EXPECT_EQ(screen.row(), 25);
  EXPECT_EQ(screen.column(), 1);
  for (int c = 1; c <= Screen::kColumns; ++c) {
    EXPECT_EQ(screen.At(25, c), (Cell{' ', 11, 1})) << "column " << c;
  }
  // Rows moved up keep the colours they were written in.
  EXPECT_EQ(screen.At(1, 1), (Cell{'R', 15, 4}));
  EXPECT_EQ(screen.At(24, 8), (Cell{'!', 11, 1}));
  EXPECT_EQ(screen.At(24, 9), (Cell{' ', 15, 4}));
}

TEST(ScreenScroll, WrapOnRow25Scrolls) {
  Screen screen;
  NumberEveryRow(screen);
  screen.Locate(25, 1);
  // 80 characters fill row 25 and the 81st forces the wrap, which scrolls the full row up to row
  // 24.
  screen.Print(std::string(81, 'w'));
  EXPECT_EQ(TextAt(screen, 1, 1, 6), "Row 2 ");
  EXPECT_EQ(screen.RowText(24), std::string(80, 'w'));
  EXPECT_EQ(TextAt(screen, 25, 1, 2), "w ");
}

TEST(ScreenCursorLeft, Moves) {
  struct Case {
    int row, column;
    int want_row, want_column;
  };
  // Each case is the start row and column, then the wanted row and column. Starting from column 80
  // by Locate gives 79, since no wrap is held there; the next test shows the other case.
  const std::vector<Case> cases = {
      {5, 10, 5, 9},   {5, 1, 4, 80},  // to the end of the row above
      {1, 1, 1, 1},                    // the top row stays
      {25, 1, 24, 80}, {1, 80, 1, 79},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("from " + std::to_string(c.row) + "/" + std::to_string(c.column));
    Screen screen;
    screen.Locate(c.row, c.column);
    screen.CursorLeft();
    EXPECT_EQ(screen.row(), c.want_row);
    EXPECT_EQ(screen.column(), c.want_column);
  }
}

TEST(ScreenCursorLeft, AfterAHeldWrapGoesBackOntoColumn80) {
  Screen screen;
  screen.Locate(5, 1);
  screen.Print(std::string(80, 'a'));
  // With a wrap held the cursor counts as column 81, so one step left lands on column 80. The "b"
  // then replaces the last "a" and nothing reaches row 6.
  screen.CursorLeft();
  EXPECT_EQ(screen.row(), 5);
  EXPECT_EQ(screen.column(), 80);
  screen.Put("b");
  EXPECT_EQ(TextAt(screen, 5, 79, 2), "ab");
  EXPECT_EQ(screen.RowText(6), Blanks(80));
}

TEST(ScreenCursorLeft, ChangesNoCell) {
  Screen screen;
  screen.Locate(2, 1);
  screen.Print("abc");
  screen.CursorLeft();
  screen.CursorLeft();
  EXPECT_EQ(TextAt(screen, 2, 1, 4), "abc ");
  EXPECT_EQ(screen.column(), 2);
}

TEST(ScreenClear, FillsEveryCellWithBlanksInTheCurrentColoursAndHomesTheCursor) {
  Screen screen;
  screen.Locate(25, 1);
  screen.Print(std::string(80, 'z'));  // wrap held on row 25
  screen.SetColor(11, 4);
  screen.Clear();
  for (int r = 1; r <= Screen::kRows; ++r) {
    for (int c = 1; c <= Screen::kColumns; ++c) {
      ASSERT_EQ(screen.At(r, c), (Cell{' ', 11, 4})) << r << "/" << c;
    }
  }
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 1);
  // A wrap still held from before Clear would push this character off row 1, column 1.
  screen.Print("a");
  EXPECT_EQ(TextAt(screen, 1, 1, 2), "a ");
}

TEST(ScreenColours, AreRecordedPerCellWhenWritten) {
  Screen screen;
  screen.SetColor(15, 4);
  screen.Locate(3, 1);
  screen.Print("A");
  screen.SetColor(11, 1);
  screen.Print("B");
  EXPECT_EQ(screen.At(3, 1), (Cell{'A', 15, 4}));
  EXPECT_EQ(screen.At(3, 2), (Cell{'B', 11, 1}));
  EXPECT_EQ(screen.foreground(), 11);
  EXPECT_EQ(screen.background(), 1);
}

TEST(ScreenErrors, OutOfRangeIsIllegalFunctionCall) {
  Screen screen;
  // The first values past each edge of the grid, and a negative row.
  const std::vector<std::pair<int, int>> places = {{0, 1}, {26, 1}, {1, 0}, {1, 81}, {-1, 5}};
  for (auto [row, column] : places) {
    SCOPED_TRACE(std::to_string(row) + "/" + std::to_string(column));
    EXPECT_EQ(FailureCode([&] { screen.Locate(row, column); }), 5);
    EXPECT_EQ(FailureCode([&] { screen.At(row, column); }), 5);
  }
  // Foregrounds run from 0 to 15 and backgrounds from 0 to 7; each pair has one value just outside
  // its range.
  const std::vector<std::pair<int, int>> colours = {{16, 0}, {-1, 0}, {0, 8}, {0, -1}};
  for (auto [fg, bg] : colours) {
    SCOPED_TRACE("colour " + std::to_string(fg) + "," + std::to_string(bg));
    EXPECT_EQ(FailureCode([&] { screen.SetColor(fg, bg); }), 5);
  }
  // The refused calls must leave the colours as they were, so the starting foreground 7 is still
  // set.
  EXPECT_EQ(screen.foreground(), 7);
  EXPECT_EQ(FailureCode([&] { screen.Locate(25, 80); }), 0);
  EXPECT_EQ(FailureCode([&] { screen.SetColor(15, 7); }), 0);
}

TEST(ScreenControlBytes, AreDrawnAsGlyphsAndNeverMoveTheCursor) {
  // Built from a list of characters so that the NUL in the middle is kept as a byte of the string.
  const std::string controls = {'\x07', '\x08', '\x09', '\x0a', '\x0c', '\x0d', '\x1b',
                                '\x1d', '\x00', '\x1e', '\x1f', '\x0b', '\x1c'};
  for (bool typed : {false, true}) {
    SCOPED_TRACE(typed ? "Put" : "Print");
    Screen screen;
    screen.Locate(3, 5);
    screen.Print("ab");
    typed ? screen.Put(controls) : screen.Print(controls);
    screen.Print("z");
    // "ab" takes columns 5 and 6, so the control bytes start in column 7. With 13 of them, "z"
    // lands in column 20 and the cursor ends in column 21.
    int after = 7 + static_cast<int>(controls.size());
    for (size_t i = 0; i < controls.size(); ++i) {
      EXPECT_EQ(screen.GlyphAt(3, 7 + static_cast<int>(i)), static_cast<std::uint8_t>(controls[i]))
          << "byte " << static_cast<int>(controls[i]);
    }
    EXPECT_EQ(TextAt(screen, 3, 5, 2), "ab");
    EXPECT_EQ(screen.GlyphAt(3, after), 'z');
    EXPECT_EQ(screen.row(), 3);
    EXPECT_EQ(screen.column(), after + 1);
    EXPECT_EQ(screen.RowText(4), Blanks(80));
  }
}

TEST(ScreenReadBack, GivesEveryByteAsWritten) {
  Screen screen;
  screen.Locate(1, 1);
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  screen.Put(all);
  for (int b = 0; b < 256; ++b) {
    // Turns the byte's position into a row and a column: byte 200 is on row 3, column 41.
    EXPECT_EQ(screen.GlyphAt(1 + b / 80, 1 + b % 80), b);
  }
}

}  // namespace
}  // namespace trov

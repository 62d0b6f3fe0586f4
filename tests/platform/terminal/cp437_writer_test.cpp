/*
 * Plays the bytes of a Cp437Writer on a simulated terminal and compares the resulting cells with
 * the screen that was drawn. The escape strings are written by hand, so the tests need no terminal
 * description. A writer remembers what it last sent, so the order of Frame and Message calls
 * matters, and one AnsiScreen must receive the output in that same order. Where the exact bytes
 * matter, as for small updates, the cursor and leaving, the tests compare strings instead of
 * cells.
 */
#include "platform/terminal/cp437_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "platform/terminal/ansi_screen.h"
#include "platform/terminal/known_screen.h"
#include "platform/terminal/terminal_charset.h"

namespace trov {
namespace {

// An xterm-like terminal with 16 colours, written out by hand, that draws
// every byte from 128 up, and the control codes it does not act on, as a BBS
// terminal does.
TerminalStrings Ansi16() {
  TerminalStrings s;
  s.draws_control_glyphs = true;
  // The writer counts rows and columns from 0 and the escape sequence from 1, so move(6, 39) gives
  // ESC[7;40H.
  s.move = [](int row, int column) {
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
  };
  s.clear = "\x1b[H\x1b[2J";
  s.reset = "\x1b[0m";
  s.bold = "\x1b[1m";
  // Colours 0-7 use SGR 30-37 and 8-15 use 90-97: 9 becomes 90 + 9 - 8 = 91.
  s.foreground = [](int c) { return "\x1b[" + std::to_string(c < 8 ? 30 + c : 90 + c - 8) + "m"; };
  s.background = [](int c) { return "\x1b[" + std::to_string(40 + c) + "m"; };
  s.colours = 16;
  s.hide_cursor = "\x1b[?25l";
  s.show_cursor = "\x1b[?25h";
  return s;
}

// A PC ANSI terminal: eight colours, brightness as bold, and writing the last
// cell scrolls.
TerminalStrings PcAnsi8() {
  TerminalStrings s = Ansi16();
  s.colours = 8;
  // Empty strings stand for abilities this terminal lacks; here the cursor can be neither hidden
  // nor shown.
  s.hide_cursor.clear();
  s.show_cursor.clear();
  s.insert_one = "\x1b[@";
  s.last_cell_scrolls = true;
  return s;
}

// The byte mode matches draws_control_glyphs in Ansi16. A test that turns that flag off must build
// its own AnsiScreen with kCp437, or raw control bytes would be drawn instead of noted as errors.
AnsiScreen Terminal(int rows = 25, int columns = 80, bool wraps_at_once = false) {
  return AnsiScreen(rows, columns, AnsiScreen::Bytes::kCp437Bbs, wraps_at_once);
}

void ExpectClean(const AnsiScreen& terminal) {
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(terminal.errors().empty()) << terminal.errors().front();
  EXPECT_EQ(terminal.scrolls(), 0);
}

// Glyphs and colours of every cell outside the control codes' row 20.
void ExpectShows(const AnsiScreen& terminal, const Screen& screen, bool sixteen_colours) {
  for (int r = 1; r <= Screen::kRows; ++r) {
    // Some codes in that row are sent as look-alikes even to a BBS terminal, so comparing with
    // Cp437ToUnicode would fail there.
    if (r == 20) continue;
    for (int c = 1; c <= Screen::kColumns; ++c) {
      const Cell& cell = screen.At(r, c);
      const AnsiCell& shown = terminal.At(r, c);
      ASSERT_EQ(shown.glyph, Cp437ToUnicode(cell.glyph)) << r << "," << c;
      int foreground = AnsiColourOf(cell.foreground);
      bool bold = false;
      // With eight colours the expected bright colour is folded: 11 becomes 3 with bold.
      if (!sixteen_colours && foreground >= 8) {
        foreground -= 8;
        bold = true;
      }
      // Blanks are compared too, so a space must carry its own foreground although none of it is
      // visible. A failed ASSERT leaves only this helper; the calling test goes on.
      ASSERT_EQ(shown.foreground, foreground) << r << "," << c;
      ASSERT_EQ(shown.bold, bold) << r << "," << c;
      ASSERT_EQ(shown.background, AnsiColourOf(cell.background)) << r << "," << c;
    }
  }
}

TEST(Cp437WriterTest, TheFirstFrameShowsEveryCellWithItsColours) {
  Screen screen = KnownScreen();
  Cp437Writer writer(Ansi16());
  std::string bytes = writer.Frame(screen, 25, 80);
  // The five bytes must be adjacent, so no move or colour sequence may be sent between cells of
  // one run. The second search makes sure the corner did not go out as UTF-8.
  EXPECT_NE(bytes.find("\xC9\xCD\xCD\xCD\xBB"), std::string::npos);
  EXPECT_EQ(bytes.find("\xE2\x95\x94"), std::string::npos);
  AnsiScreen terminal = Terminal();
  terminal.Feed(bytes);
  ExpectClean(terminal);
  ExpectShows(terminal, screen, true);
  // ExpectShows takes its glyphs from Cp437ToUnicode and its colours from AnsiColourOf; these
  // literal values also catch an error in those tables.
  EXPECT_EQ(terminal.At(2, 2).glyph, U'\u2554');
  EXPECT_EQ(terminal.At(3, 3).foreground, 11);  // yellow on blue
  EXPECT_EQ(terminal.At(3, 3).background, 4);
}

TEST(Cp437WriterTest, BrightColoursOnAnEightColourTerminalAreBold) {
  Screen screen = KnownScreen();
  Cp437Writer writer(PcAnsi8());
  AnsiScreen terminal = Terminal(25, 80, true);
  terminal.Feed(writer.Frame(screen, 25, 80));
  ExpectClean(terminal);
  ExpectShows(terminal, screen, false);
  EXPECT_EQ(terminal.At(1, 1).foreground, 7);  // bright white on red
  EXPECT_TRUE(terminal.At(1, 1).bold);
  EXPECT_EQ(terminal.At(1, 1).background, 1);
}

// Row 20 holds 0-31, 127 and 255. A terminal that acts on control codes gets
// none of them raw; a BBS terminal gets those it only draws, and never one it
// acts on.
TEST(Cp437WriterTest, ControlCodesGoRawOnlyWhereTheTerminalOnlyDrawsThem) {
  // Column of the code on row 20, and its look-alike.
  const std::pair<int, char32_t> acted_on[] = {
      {1, U' '},       {8, U'\u2219'}, {9, U'\u2588'}, {10, U'o'},
      {11, U'\u2588'}, {13, U'+'},     {14, U'*'},     {28, U'<'},
  };
  // Column is code + 1 here as well: column 2 holds code 1. The glyphs listed are for terminals
  // without control glyphs; a BBS terminal shows the code's own glyph.
  const std::pair<int, char32_t> only_drawn[] = {
      {2, U'\u0398'}, {3, U'\u25A0'},  {4, U'*'},       {12, U'o'}, {15, U'*'},
      {17, U'>'},     {18, U'<'},      {23, U'\u2584'}, {25, U'^'}, {26, U'v'},
      {27, U'>'},     {29, U'\u2514'}, {30, U'-'},      {32, U'v'},
  };
  // The length is given because the first byte is NUL, which would otherwise end the string at
  // once. Escape is left out since every sequence in a frame starts with it; column 28 and the
  // loop over all bytes cover it as a glyph.
  const std::string acted_on_bytes("\x00\x07\x08\x09\x0A\x0C\x0D", 7);
  Screen screen = KnownScreen();
  for (bool bbs : {false, true}) {
    TerminalStrings strings = Ansi16();
    strings.draws_control_glyphs = bbs;
    Cp437Writer writer(strings);
    std::string bytes = writer.Frame(screen, 25, 80);
    EXPECT_EQ(bytes.find_first_of(acted_on_bytes), std::string::npos) << bbs;
    AnsiScreen terminal(25, 80, bbs ? AnsiScreen::Bytes::kCp437Bbs : AnsiScreen::Bytes::kCp437,
                        false);
    terminal.Feed(bytes);
    ExpectClean(terminal);
    for (const auto& [column, glyph] : acted_on) {
      EXPECT_EQ(terminal.At(20, column).glyph, glyph) << bbs << " column " << column;
    }
    for (const auto& [column, glyph] : only_drawn) {
      char32_t expected = bbs ? Cp437ToUnicode(static_cast<std::uint8_t>(column - 1)) : glyph;
      EXPECT_EQ(terminal.At(20, column).glyph, expected) << bbs << " column " << column;
    }
    EXPECT_EQ(terminal.At(20, 33).glyph, U'^') << bbs;  // 127
    EXPECT_EQ(terminal.At(20, 34).glyph, U' ') << bbs;  // 255
  }
  for (bool bbs : {false, true}) {
    for (int b = 0; b < 256; ++b) {
      std::uint8_t sent = Cp437SafeByte(static_cast<std::uint8_t>(b), bbs);
      EXPECT_EQ(acted_on_bytes.find(static_cast<char>(sent)), std::string::npos) << b;
      EXPECT_TRUE(sent != 0x1B && sent != 0x7F && sent != 0xFF) << b;
      // Codes a BBS terminal merely draws. 0x0B is one, so it must pass unchanged there, while
      // 0x0A must be replaced on both kinds.
      bool control = b > 0 && b < 0x20 &&
                     acted_on_bytes.find(static_cast<char>(b)) == std::string::npos && b != 0x1B;
      bool c1 = b >= 0x80 && b < 0xA0;
      if (!bbs) {
        EXPECT_TRUE(sent >= 0x20 && !(sent >= 0x80 && sent < 0xA0)) << b;
      }
      // Bytes that must not be altered: printable ASCII and 0xA0-0xFE on both kinds, C1 bytes and
      // drawn control codes on BBS terminals alone. 0x7F and 0xFF fall in neither range, as they
      // are always replaced.
      if ((b >= 0x20 && b < 0x7F) || (b >= 0xA0 && b < 0xFF) || ((c1 || control) && bbs)) {
        EXPECT_EQ(sent, b);
      }
    }
  }
}

// The player's marks: code 1 where the player started, code 2 where the
// player stands. On either kind of terminal they differ from each other and
// from whatever else a level and its panels show: text, the path and frame
// characters 169-218, and every other code's look-alike.
TEST(Cp437WriterTest, ThePlayersTwoMarksLookLikeNothingElseOnALevel) {
  for (bool bbs : {false, true}) {
    std::uint8_t start = Cp437SafeByte(1, bbs);
    std::uint8_t current = Cp437SafeByte(2, bbs);
    EXPECT_NE(start, current) << bbs;
    for (std::uint8_t mark : {start, current}) {
      EXPECT_FALSE(mark >= 0x20 && mark < 0x7F) << bbs << " mark " << int{mark};
      EXPECT_FALSE(mark >= 169 && mark <= 218) << bbs << " mark " << int{mark};
      for (int g = 0; g < 256; ++g) {
        // The byte that equals the mark may stand for itself. Without control glyphs, code 1 goes
        // out as theta, byte 0xE9, and code 0xE9 is sent unchanged as that same byte.
        if (g == 1 || g == 2 || g == mark) continue;
        EXPECT_NE(Cp437SafeByte(static_cast<std::uint8_t>(g), bbs), mark)
            << bbs << ": code " << g << " looks like a mark";
      }
    }
  }
}

// Bytes 128-159 are C1 controls (0x9B is CSI) to a terminal that acts on
// 8-bit controls; only the BBS terminals, which draw them, get them raw.
TEST(Cp437WriterTest, AccentedLettersGoRawOnlyToTerminalsThatDrawThem) {
  struct Case {
    const char* term;
    bool raw;
  };
  const Case cases[] = {
      {"syncterm", true},  {"syncterm-256color", true},
      {"ansi-bbs", true},  {"ANSI-BBS", true},
      {"ansi", false},     {"pcansi-25", false},
      {"ansi.sys", false}, {"xterm", false},  // CP437 by its locale
  };
  Screen screen;
  screen.Locate(1, 1);
  std::string c1;
  // Printed from column 1, byte b lands in column b - 0x80 + 1, so 0x9B is in column 28.
  for (int b = 0x80; b < 0xA0; ++b) c1 += static_cast<char>(b);
  screen.Print(c1);
  for (const Case& c : cases) {
    TerminalStrings strings = Ansi16();
    strings.draws_control_glyphs = TerminalDrawsControlGlyphs(c.term);
    Cp437Writer writer(strings);
    std::string bytes = writer.Frame(screen, 25, 80);
    // The escape strings are all 7-bit, so a C1 byte found in the frame can only come from a cell.
    bool any_c1 = bytes.find_first_of(c1) != std::string::npos;
    EXPECT_EQ(any_c1, c.raw) << c.term;
    AnsiScreen terminal(25, 80, c.raw ? AnsiScreen::Bytes::kCp437Bbs : AnsiScreen::Bytes::kCp437,
                        false);
    terminal.Feed(bytes);
    ExpectClean(terminal);
    // Row 1 reads as the glyphs themselves, or as their letters.
    std::u32string expected = c.raw ? U"\u00C7\u00FC\u00E9" : U"Cue";
    for (int column = 1; column <= 3; ++column) {
      EXPECT_EQ(terminal.At(1, column).glyph, expected[static_cast<size_t>(column - 1)])
          << c.term << " column " << column;
    }
    if (!c.raw) {
      EXPECT_EQ(terminal.At(1, 0x9B - 0x80 + 1).glyph, U'c') << c.term;  // the cent sign
      EXPECT_EQ(terminal.At(1, 0x9C - 0x80 + 1).glyph, U'L') << c.term;  // the pound sign
    }
  }
}

TEST(Cp437WriterTest, LaterFramesSendOnlyTheCellsThatChanged) {
  Screen screen = KnownScreen();
  Cp437Writer writer(Ansi16());
  AnsiScreen terminal = Terminal();
  terminal.Feed(writer.Frame(screen, 25, 80));
  // Nothing changed, so not even a cursor sequence may be repeated.
  EXPECT_EQ(writer.Frame(screen, 25, 80), "");

  screen.SetColor(12, 0);
  screen.Locate(7, 40);
  screen.Put("\xB1");
  std::string bytes = writer.Frame(screen, 25, 80);
  // CGA 12 is ANSI 9, hence SGR 91; background 0 is SGR 40. The reset comes before the colours
  // because it would undo them.
  EXPECT_EQ(bytes, "\x1b[7;40H\x1b[0m\x1b[91m\x1b[40m\xB1");
  terminal.Feed(bytes);
  ExpectClean(terminal);
  ExpectShows(terminal, screen, true);
}

TEST(Cp437WriterTest, TheCursorIsShownWhereTheScreenHasIt) {
  Screen screen = KnownScreen();
  screen.Locate(12, 30);
  screen.SetCursorVisible(true);
  Cp437Writer writer(Ansi16());
  AnsiScreen terminal = Terminal();
  std::string bytes = writer.Frame(screen, 25, 80);
  terminal.Feed(bytes);
  EXPECT_EQ(terminal.cursor_row(), 12);
  EXPECT_EQ(terminal.cursor_column(), 30);
  // The sequence is six bytes long and must come last, after the cursor has been moved to its
  // place, so that it does not appear elsewhere first.
  EXPECT_EQ(bytes.substr(bytes.size() - 6), "\x1b[?25h");

  screen.SetCursorVisible(false);
  // A change of visibility alone sends no cells and no move.
  EXPECT_EQ(writer.Frame(screen, 25, 80), "\x1b[?25l");
}

TEST(Cp437WriterTest, TheLastCellIsWrittenWithoutScrolling) {
  struct Case {
    const char* name;
    std::string wrap_off, wrap_on, insert_one;
    bool written;
  };
  const Case cases[] = {
      {"margins switched off", "\x1b[?7l", "\x1b[?7h", "", true},
      {"pushed in by an inserted blank", "", "", "\x1b[@", true},
      {"neither: left unwritten", "", "", "", false},
  };
  for (const Case& c : cases) {
    // PcAnsi8 sets last_cell_scrolls, so writing row 25, column 80 directly would scroll the
    // screen; each case leaves the writer a different means, or none, to avoid that.
    TerminalStrings strings = PcAnsi8();
    strings.wrap_off = c.wrap_off;
    strings.wrap_on = c.wrap_on;
    strings.insert_one = c.insert_one;
    Screen screen = KnownScreen();
    Cp437Writer writer(strings);
    AnsiScreen terminal = Terminal(25, 80, true);
    terminal.Feed(writer.Frame(screen, 25, 80));
    ExpectClean(terminal);
    // An inserted blank shifts the last glyph right from column 79, so column 79 has to end up
    // with its own content again: a blank on red.
    EXPECT_EQ(terminal.At(25, 79).glyph, U' ') << c.name;
    EXPECT_EQ(terminal.At(25, 79).background, 1) << c.name;
    EXPECT_EQ(terminal.At(25, 80).glyph, c.written ? U'\u2588' : U' ') << c.name;
    // A foreground of -1 is the terminal's own, which proves the cell was never written with a
    // colour.
    EXPECT_EQ(terminal.At(25, 80).foreground, c.written ? 2 : -1) << c.name;
    EXPECT_EQ(terminal.RowText(1), "") << c.name;  // nothing scrolled into row 1
  }
}

TEST(Cp437WriterTest, ALargerWindowKeepsItsOwnColoursOutsideTheScreen) {
  Screen screen = KnownScreen();
  Cp437Writer writer(PcAnsi8());
  AnsiScreen terminal = Terminal(30, 100, true);
  terminal.Feed(writer.Frame(screen, 30, 100));
  ExpectClean(terminal);
  ExpectShows(terminal, screen, false);
  // The comparison includes the colours, so a blank left with one of the screen's backgrounds
  // would fail as well.
  EXPECT_EQ(terminal.At(25, 81), AnsiCell{});
  EXPECT_EQ(terminal.At(30, 100), AnsiCell{});
}

TEST(Cp437WriterTest, AfterAMessageOrAResizeEverythingIsDrawnAgain) {
  Screen screen = KnownScreen();
  Cp437Writer writer(Ansi16());
  // Larger than any size given to the writer below, so the same terminal can take all the frames
  // and the message.
  AnsiScreen terminal = Terminal(30, 100);
  terminal.Feed(writer.Frame(screen, 25, 80));
  terminal.Feed(writer.Message("too small", 20, 70));
  ExpectClean(terminal);
  EXPECT_EQ(terminal.RowText(1), "too small");
  EXPECT_EQ(terminal.RowText(2), "");

  // Same screen and size as the first frame, yet it may not come out empty: the message wiped the
  // cells, so the writer has to forget what it sent before.
  terminal.Feed(writer.Frame(screen, 25, 80));
  ExpectShows(terminal, screen, true);
  terminal.Feed(writer.Frame(screen, 30, 100));
  ExpectClean(terminal);
  ExpectShows(terminal, screen, true);
}

TEST(Cp437WriterTest, LeavingResetsTheColoursAndShowsTheCursor) {
  Cp437Writer writer(Ansi16());
  // The frame is drawn only to put the writer in the state of a running program; its bytes are not
  // needed.
  writer.Frame(KnownScreen(), 25, 80);
  EXPECT_EQ(writer.Leave(), "\x1b[0m\x1b[?25h");
}

}  // namespace
}  // namespace trov

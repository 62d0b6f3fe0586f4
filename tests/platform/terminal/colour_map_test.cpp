/*
 * Checks the conversion from CGA colour numbers to curses ones against tables written with the
 * curses constants. Foregrounds are tried at 256, 16 and 8 colours, backgrounds as a bare colour
 * number. The last test pins a few pairs as plain numbers.
 */
#include "platform/terminal/colour_map.h"

#include <gtest/gtest.h>

#define NCURSES_NOMACROS
#include <curses.h>

namespace trov {
namespace {

struct ForegroundCase {
  int cga;
  short with_16_colours;
  short with_8_colours;
  // With eight colours, bold carries the brightness: CGA 9 is curses 12 (8 + COLOR_BLUE) on a rich
  // terminal but 4 with bold on a poor one.
  bool bold_with_8;
};

TEST(ColourMapTest, ForegroundsInBothKindsOfTerminal) {
  const ForegroundCase cases[] = {
      {0, COLOR_BLACK, COLOR_BLACK, false},       {1, COLOR_BLUE, COLOR_BLUE, false},
      {2, COLOR_GREEN, COLOR_GREEN, false},       {3, COLOR_CYAN, COLOR_CYAN, false},
      {4, COLOR_RED, COLOR_RED, false},           {5, COLOR_MAGENTA, COLOR_MAGENTA, false},
      {6, COLOR_YELLOW, COLOR_YELLOW, false},     {7, COLOR_WHITE, COLOR_WHITE, false},
      {8, 8 + COLOR_BLACK, COLOR_BLACK, true},    {9, 8 + COLOR_BLUE, COLOR_BLUE, true},
      {10, 8 + COLOR_GREEN, COLOR_GREEN, true},   {11, 8 + COLOR_CYAN, COLOR_CYAN, true},
      {12, 8 + COLOR_RED, COLOR_RED, true},       {13, 8 + COLOR_MAGENTA, COLOR_MAGENTA, true},
      {14, 8 + COLOR_YELLOW, COLOR_YELLOW, true}, {15, 8 + COLOR_WHITE, COLOR_WHITE, true},
  };
  for (const ForegroundCase& c : cases) {
    CursesColour rich = ForegroundColour(c.cga, 256);
    EXPECT_EQ(rich.colour, c.with_16_colours) << "CGA " << c.cga;
    // The number already holds the brightness here, so bold as well would apply it twice.
    EXPECT_FALSE(rich.bold) << "CGA " << c.cga;
    EXPECT_EQ(ForegroundColour(c.cga, 16).colour, c.with_16_colours) << "CGA " << c.cga;
    CursesColour poor = ForegroundColour(c.cga, 8);
    EXPECT_EQ(poor.colour, c.with_8_colours) << "CGA " << c.cga;
    EXPECT_EQ(poor.bold, c.bold_with_8) << "CGA " << c.cga;
  }
}

TEST(ColourMapTest, BackgroundsTakeTheBaseColours) {
  const short expected[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                             COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  for (int cga = 0; cga < 8; ++cga) {
    EXPECT_EQ(BackgroundColour(cga), expected[cga]) << "CGA " << cga;
    // Backgrounds drop the bright bit, so 12 gives the same COLOR_RED as 4.
    EXPECT_EQ(BackgroundColour(cga + 8), expected[cga]) << "CGA " << cga + 8;
  }
}

TEST(ColourMapTest, TheProgramsOwnColoursAreBrightWhiteAndLightCyanOnRed) {
  EXPECT_EQ(ForegroundColour(15, 256).colour, 15);
  // CGA 11 is 8 + 3; the base 3 is COLOR_CYAN, 6, so the result is 8 + 6 = 14. Passed through
  // unchanged, 11 would be bright yellow.
  EXPECT_EQ(ForegroundColour(11, 256).colour, 14);
  EXPECT_EQ(BackgroundColour(4), COLOR_RED);
}

}  // namespace
}  // namespace trov

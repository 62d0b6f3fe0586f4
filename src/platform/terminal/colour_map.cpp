/*
 * Maps PC colour numbers to curses ones through a table of eight base colours.
 */
#include "platform/terminal/colour_map.h"

namespace trov {
namespace {

constexpr short kBaseColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

CursesColour ForegroundColour(int cga, int terminal_colours) {
  cga &= 15;
  short base = kBaseColour[cga & 7];
  if (cga < 8) return {base, false};
  // Colour 12 has base 1: it becomes 9 here, or bold 1 with fewer colours.
  if (terminal_colours >= 16) return {static_cast<short>(base + 8), false};
  return {base, true};
}

short BackgroundColour(int cga) { return kBaseColour[cga & 7]; }

}  // namespace trov

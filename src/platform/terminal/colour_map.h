#pragma once
// The PC's text colours as curses colours. The PC numbers its colours with
// blue in bit 0 and red in bit 2; curses (and ANSI) the other way round.

namespace trov {

struct CursesColour {
  short colour = 0;   // a curses colour number
  bool bold = false;  // brightness that the terminal's colours cannot give
};

// Foreground 0-15. Bright colours (8-15) are curses colours 8-15 when the
// terminal has at least 16 colours, otherwise the base colour drawn bold.
CursesColour ForegroundColour(int cga, int terminal_colours);
// Background 0-7 (higher values are taken modulo 8, as the PC's blink bit).
short BackgroundColour(int cga);

}  // namespace trov

#pragma once
// One screen for the terminal tests, with something in every corner: the
// banner's colours, a double-lined box whose corner ╔ is at row 2, column 2,
// every byte from 128 to 254, the control codes' glyphs, colour changes in a
// row, and a block in the bottom-right cell.

#include <string>

#include "platform/screen.h"

namespace trov {

inline Screen KnownScreen() {
  Screen screen;
  screen.SetColor(15, 4);
  screen.Clear();
  screen.Locate(2, 2);
  screen.Put("\xC9\xCD\xCD\xCD\xBB");
  screen.Locate(3, 2);
  screen.Put("\xBA");
  screen.SetColor(14, 1);
  screen.Put("Trov");
  screen.SetColor(15, 4);
  screen.Locate(4, 2);
  screen.Put("\xC8\xCD\xCD\xCD\xBC");
  screen.Locate(10, 1);
  std::string high;
  for (int b = 128; b <= 254; ++b) high += static_cast<char>(b);
  screen.Put(high);  // 127 bytes: row 10 and 47 cells of row 11
  screen.Locate(20, 1);
  std::string controls;
  for (int b = 0; b < 32; ++b) controls += static_cast<char>(b);
  controls += '\x7F';
  controls += '\xFF';
  screen.Put(controls);
  screen.Locate(22, 1);
  for (int c = 0; c < 16; ++c) {
    screen.SetColor(c, c % 8);
    screen.Put("#");
  }
  screen.SetColor(11, 4);
  screen.Locate(25, 1);
  screen.Put("< Hit any Key to Continue! >");
  screen.SetColor(10, 2);
  screen.Locate(25, 80);
  screen.Put("\xDB");
  screen.SetColor(15, 4);
  return screen;
}

// The ANSI number of a PC colour (bit 0 of the PC's is blue, of ANSI's red).
inline int AnsiColourOf(int pc_colour) {
  constexpr int kBase[] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kBase[pc_colour % 8] + (pc_colour >= 8 ? 8 : 0);
}

}  // namespace trov

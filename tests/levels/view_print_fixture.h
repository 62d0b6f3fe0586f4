#pragma once
// Level files for the viewer and printing tests, written out by hand without
// the level file code: four header records (10 + 10 + 58 bytes, then LF CR)
// and the 21 grid rows (65 cells, a 13-byte label, then LF CR), 2,000 bytes.

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "support/cp437_text.h"

namespace trov::test::view_print {

using GridText = std::array<std::string_view, 21>;

inline std::string Field(std::string_view text, size_t width) {
  std::string out(text);
  out.resize(width, ' ');
  return out;
}

inline std::string HeaderBytes(std::string_view row, std::string_view column,
                               std::string_view caption) {
  return Field(row, 10) + Field(column, 10) + Field(caption, 58) + "\x0A\x0D";
}

// The header records claim the teleport and both stairs at row 1, column 1,
// which no grid here agrees with: the tools must look at the grid.
inline std::string LevelFileBytes(std::string_view level_text, const GridText& rows) {
  std::string bytes = HeaderBytes(level_text, " 0", "Trov Level" + std::string(level_text));
  bytes += HeaderBytes(" 1", " 1", "Landing in Trov if teleported there!");
  bytes += HeaderBytes(" 1", " 1", "Location of stairs going up, row/column");
  bytes += HeaderBytes(" 1", " 1", "Location of stairs going down, row/column");
  for (size_t r = 0; r < rows.size(); ++r) {
    std::string cells = Cp437(rows[r]);
    if (cells.size() != 65) throw std::invalid_argument("a fixture row is not 65 cells");
    bytes += cells + Field(" Trov Row " + std::to_string(r + 1), 13) + "\x0A\x0D";
  }
  if (bytes.size() != 2000) throw std::logic_error("a level file is 2,000 bytes");
  return bytes;
}

// A framed level: stairs up at row 4, column 5; stairs down at row 8,
// column 60; an "X" at row 4, column 49 and two more in row 15, columns 30
// and 40; the special letters, a lower-case x, an upper-case T, line
// characters and ¥ ░ é among them.
inline constexpr GridText kFramedLevel = {
    "                                                                 ",
    " ╔═════════════════╦════════════════════════════════════════════╗",
    " ║                 ║ t                                          ║",
    " ║  U              ║                            X               ║",
    " ║   f             ║   ───────────┐                             ║",
    " ║     O           ║              │         h                   ║",
    " ║       x         ║              │                   W         ║",
    " ║         T       ║              └───────────────┐        D    ║",
    " ║                 ║                              │             ║",
    " ╠═════════════════╩════════════════════════════════════════════╣",
    " ║                                                              ║",
    " ║       V                                                      ║",
    " ║  ┌──────────┐                                                ║",
    " ║  │ c  l  p  │                                                ║",
    " ║  │   w      ├─────────────X─────────X                        ║",
    " ║  └──────────┘                                                ║",
    " ║                                          H                   ║",
    " ║                                               b   ¥ ░ é      ║",
    " ║                                                              ║",
    " ║                                                              ║",
    " ╚══════════════════════════════════════════════════════════════╝",
};

// The same frame without any marker letter (lower-case u, d and x only).
inline constexpr GridText kLevelWithoutMarkers = {
    "                                                                 ",
    " ╔══════════════════════════════════════════════════════════════╗",
    " ║                                                              ║",
    " ║  u                                                           ║",
    " ║                          d                                   ║",
    " ║                                          x                   ║",
    " ║                                                              ║",
    " ║                                                              ║",
    " ║                                                              ║",
    " ║                                                              ║",
    " ║                                                              ║",
    " ║                                                              ║",
    " ║                                                              ║",
    " ║                                                              ║",
    " ║                                                              ║",
    " ║                                                              ║",
    " ║                                                              ║",
    " ║                                                              ║",
    " ║                                                              ║",
    " ║                                                              ║",
    " ╚══════════════════════════════════════════════════════════════╝",
};

}  // namespace trov::test::view_print

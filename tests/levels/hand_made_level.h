#pragma once
// Level files and player records written out byte by byte for the level and
// teleport tests, without the record code.

#include <array>
#include <string>
#include <string_view>

#include "data/hand_made_bytes.h"

namespace trov::test {

inline constexpr char kFrameTopLeft = '\xC9', kFrameTopRight = '\xBB';
inline constexpr char kFrameBottomLeft = '\xC8', kFrameBottomRight = '\xBC';
inline constexpr char kFrameAcross = '\xCD', kFrameDown = '\xBA';

// Grid rows 1 to 21 of 65 cells: row 1 blank, the double frame on rows 2 to 21
// and columns 2 to 65, an empty drawing area.
using HandMadeGrid = std::array<std::string, 21>;

inline HandMadeGrid FramedGrid() {
  HandMadeGrid grid;
  grid[0] = std::string(65, ' ');
  grid[1] = std::string(" ") + kFrameTopLeft + std::string(62, kFrameAcross) + kFrameTopRight;
  for (int r = 3; r <= 20; ++r) {
    grid[r - 1] = std::string(" ") + kFrameDown + std::string(62, ' ') + kFrameDown;
  }
  grid[20] =
      std::string(" ") + kFrameBottomLeft + std::string(62, kFrameAcross) + kFrameBottomRight;
  return grid;
}

inline char& CellOf(HandMadeGrid& grid, int row, int column) { return grid[row - 1][column - 1]; }

// 80 bytes: number fields of 10, the caption in 58, then LF CR.
inline std::string HeaderBytes(std::string_view row_text, std::string_view column_text,
                               std::string_view caption) {
  return Padded(row_text, 10) + Padded(column_text, 10) + Padded(caption, 58) + "\x0A\x0D";
}

// The 2,000 bytes of a level file with its landing square in record 2.
inline std::string LevelFileBytes(int level, std::string_view landing_row,
                                  std::string_view landing_column, const HandMadeGrid& grid) {
  std::string level_text = " " + std::to_string(level);
  std::string bytes = HeaderBytes(level_text, " 0", "Trov Level" + level_text);
  bytes += HeaderBytes(landing_row, landing_column, "Landing in Trov if teleported there!");
  bytes += HeaderBytes(" 0", " 0", "Location of stairs going up, row/column");
  bytes += HeaderBytes(" 0", " 0", "Location of stairs going down, row/column");
  for (int r = 1; r <= 21; ++r) {
    bytes += Padded(grid[r - 1], 65) + Padded(" Trov Row " + std::to_string(r), 13) + "\x0A\x0D";
  }
  return bytes;
}

// Offsets of the user record's fields these tests set and compare.
namespace user_offset {
inline constexpr size_t kLevel = 63, kRow = 65, kColumn = 67, kInRoom = 69;
inline constexpr size_t kInventory = 71, kCloaked = 93;
inline constexpr size_t kLevelWord1 = 107, kLevelWord2 = 109, kLevelWord3 = 111;
inline constexpr size_t kTeleportLevel = 113;
}  // namespace user_offset

inline void SetWord(std::string& record, size_t offset, int value) {
  record.replace(offset, 2, Le16(value));
}

// A player's record of random bytes with the given name, level and square.
inline std::string PlayerBytes(std::string_view name, int level, int row, int column,
                               unsigned seed) {
  std::string bytes = UserRecordBytes(1, name, seed);
  SetWord(bytes, user_offset::kLevel, level);
  SetWord(bytes, user_offset::kRow, row);
  SetWord(bytes, user_offset::kColumn, column);
  return bytes;
}

}  // namespace trov::test

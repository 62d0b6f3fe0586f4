#pragma once
// Level files TrovData\TrovN.DAT: four header records and the 21 grid rows,
// 80 bytes each, every record ending in LF CR.

#include <array>
#include <cstdint>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>

#include "platform/files/files.h"

namespace trov {

inline constexpr int kLevelRecordLength = 80;
inline constexpr int kGridRows = 21;
inline constexpr int kGridColumns = 65;
inline constexpr int kLevelRecords = 25;
inline constexpr std::int64_t kMaxLevelFileBytes = std::int64_t{kLevelRecords} * kLevelRecordLength;
// Where players can stand.
inline constexpr int kFirstDrawingRow = 3, kLastDrawingRow = 20;
inline constexpr int kFirstDrawingColumn = 3, kLastDrawingColumn = 64;

// Code-page-437 characters of the double frame round a level's grid.
namespace frame {
inline constexpr char kTopLeft = '\xC9';      // 201
inline constexpr char kTopRight = '\xBB';     // 187
inline constexpr char kBottomLeft = '\xC8';   // 200
inline constexpr char kBottomRight = '\xBC';  // 188
inline constexpr char kHorizontal = '\xCD';   // 205
inline constexpr char kVertical = '\xBA';     // 186
inline constexpr char kLeftTee = '\xCC';      // 204, on the left side
inline constexpr char kRightTee = '\xB9';     // 185, on the right side
inline constexpr char kTopTee = '\xCB';       // 203, on the top
inline constexpr char kBottomTee = '\xCA';    // 202, on the bottom
}  // namespace frame

// The player's glyph: a teleport square as the player sees it, and the mark
// of where a player stands.
inline constexpr char kSmiley = '\x01';

// Each row 65 cells, row 1 first.
using LevelGrid = std::array<std::string, kGridRows>;

struct LevelHeaderRecord {
  std::string RowText = std::string(10, ' ');
  std::string ColumnText = std::string(10, ' ');
  std::string Caption = std::string(58, ' ');
  std::string LineEnd = "\x0A\x0D";
};

struct LevelRowRecord {
  std::string Cells = std::string(kGridColumns, ' ');
  std::string RowLabel = std::string(13, ' ');
  std::string LineEnd = "\x0A\x0D";
};

LevelHeaderRecord DecodeLevelHeader(std::string_view bytes);
std::string EncodeLevelHeader(const LevelHeaderRecord& record);
LevelRowRecord DecodeLevelRow(std::string_view bytes);
std::string EncodeLevelRow(const LevelRowRecord& record);

// The spellings the routines use; all name one file.
enum class LevelNameForm {
  kConverter,  // TrovData\Trov5.DAT
  kViewer,     // TrovData\TROV5.DAT (viewer, printing, moving a player)
  kTeleport,   // TrovData\Trov5.dat
};
std::string LevelFileName(float level, LevelNameForm form);
// Whether a level is whole and short enough for its number text to be plain
// digits; any other level (5.5, .5, 1E-10, 1E+20) has no level file, and the
// name LevelFileName builds for it is only for the message that says so.
bool LevelHasFileName(float level);

struct Spot {
  int row = 0;
  int column = 0;
  bool found() const { return row != 0 && column != 0; }
  bool operator==(const Spot&) const = default;
};

struct MarkerSpots {
  Spot up;        // "U"
  Spot down;      // "D"
  Spot teleport;  // "X"
};

// The last row holding each marker letter and, in it, the leftmost column;
// rows 1 to `rows_used` of the grid are scanned.
MarkerSpots FindMarkers(const LevelGrid& grid, int rows_used = kGridRows);

// A player standing on one of these is on a path; anywhere else in a room.
bool IsPathSquare(std::uint8_t cell);
// What a player is shown of a cell.
std::uint8_t PlayerGlyph(std::uint8_t cell);

// Opens a level file for random access under `number`; one larger than
// kMaxLevelFileBytes is error 75.
void OpenLevelFile(Files& files, int number, std::string_view dos_name,
                   std::source_location where = std::source_location::current());
// Grid row r (1 to 21) of an open level file.
std::string ReadGridRow(Files& files, int level_file, int row);
// Grid rows 1 to 21 of an open level file, row 1 first; `after_row` is given
// each row as soon as it is read.
LevelGrid ReadLevelGrid(
    Files& files, int level_file,
    const std::function<void(int row, const std::string& cells)>& after_row = {});
// Records 1 to 25 as the converter writes them.
std::string LevelFileBytes(int level, const LevelGrid& grid, const MarkerSpots& markers);
// The same, to an open level file.
void WriteLevelRecords(Files& files, int level_file, int level, const LevelGrid& grid,
                       const MarkerSpots& markers);
// A header's number field read back: blanks removed on both sides.
double HeaderNumber(std::string_view field);

}  // namespace trov

/*
 * Converts level files between bytes and records, builds their names and reads or writes their
 * grids. OpenLevelFile sets the record length that ReadGridRow and WriteLevelRecords count in, so
 * it comes before them. For writing, the spots FindMarkers found in a grid go into the header
 * records, and LevelFileBytes puts headers and rows into one block.
 */
#include "data/level_file.h"

#include "console/number_text.h"
#include "data/day_number.h"
#include "data/record_bytes.h"
#include "platform/failure.h"

namespace trov {
namespace {

// The level as it goes into a name: its number text without the blank.
std::string LevelDigits(float level) {
  std::string text = NumberText(level);
  // Only the blank goes; a minus sign stays and becomes part of the name.
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return text;
}

LevelHeaderRecord Header(int row, int column, std::string_view caption) {
  LevelHeaderRecord record;
  record.RowText = FixedWidth(NumberText(row), 10);
  record.ColumnText = FixedWidth(NumberText(column), 10);
  // The caption stands at the start of 60 blanks, cut to the 58-byte field.
  record.Caption = FixedWidth(caption, 58);
  return record;
}

}  // namespace

LevelHeaderRecord DecodeLevelHeader(std::string_view b) {
  // The fields fill the record exactly: 10 + 10 + 58 + 2 = 80 bytes. EncodeLevelHeader must keep
  // the same offsets.
  std::string bytes = WholeRecord(b, kLevelRecordLength);
  LevelHeaderRecord r;
  r.RowText = ReadText(bytes, 0, 10);
  r.ColumnText = ReadText(bytes, 10, 10);
  r.Caption = ReadText(bytes, 20, 58);
  r.LineEnd = ReadText(bytes, 78, 2);
  return r;
}

std::string EncodeLevelHeader(const LevelHeaderRecord& r) {
  std::string b(kLevelRecordLength, ' ');
  WriteText(b, 0, 10, r.RowText);
  WriteText(b, 10, 10, r.ColumnText);
  WriteText(b, 20, 58, r.Caption);
  b.replace(78, 2, FixedWidth(r.LineEnd, 2));
  return b;
}

LevelRowRecord DecodeLevelRow(std::string_view b) {
  // The same 80 bytes split as 65 + 13 + 2, with the line end at offset 78 as in the header
  // records.
  std::string bytes = WholeRecord(b, kLevelRecordLength);
  LevelRowRecord r;
  r.Cells = ReadText(bytes, 0, kGridColumns);
  r.RowLabel = ReadText(bytes, 65, 13);
  r.LineEnd = ReadText(bytes, 78, 2);
  return r;
}

std::string EncodeLevelRow(const LevelRowRecord& r) {
  std::string b(kLevelRecordLength, ' ');
  WriteText(b, 0, kGridColumns, r.Cells);
  WriteText(b, 65, 13, r.RowLabel);
  b.replace(78, 2, FixedWidth(r.LineEnd, 2));
  return b;
}

std::string LevelFileName(float level, LevelNameForm form) {
  std::string digits = LevelDigits(level);
  switch (form) {
    case LevelNameForm::kConverter:
      return "TrovData\\Trov" + digits + ".DAT";
    case LevelNameForm::kViewer:
      return "TrovData\\TROV" + digits + ".DAT";
    case LevelNameForm::kTeleport:
      return "TrovData\\Trov" + digits + ".dat";
  }
  return {};
}

// Judges the text rather than the value: 9999999 is the largest level that passes, since 10000000
// is written "1E+07". A leading minus is allowed.
bool LevelHasFileName(float level) {
  std::string digits = LevelDigits(level);
  if (!digits.empty() && digits[0] == '-') digits.erase(0, 1);
  return !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
}

MarkerSpots FindMarkers(const LevelGrid& grid, int rows_used) {
  MarkerSpots spots;
  for (int r = 1; r <= rows_used && r <= kGridRows; ++r) {
    const std::string& row = grid[static_cast<size_t>(r - 1)];
    auto mark = [&](char letter, Spot& spot) {
      size_t at = row.find(letter);
      // Later rows overwrite earlier ones, while find takes the leftmost column within a row. A
      // letter that is never found leaves its spot at 0, 0, which found() reports as false.
      if (at != std::string::npos) spot = {r, static_cast<int>(at) + 1};
    };
    mark('U', spots.up);
    mark('D', spots.down);
    mark('X', spots.teleport);
  }
  return spots;
}

// The characters of the double frame, 185 to 205, lie inside this range as well.
bool IsPathSquare(std::uint8_t cell) { return cell >= 169 && cell <= 218; }

// Several cell letters fold into one mark, so the player cannot tell them apart. Cells not listed,
// such as the stair letters U and D, pass through unchanged.
std::uint8_t PlayerGlyph(std::uint8_t cell) {
  switch (cell) {
    case 'f':
    case 'b':
    case 'c':
    case 'h':
    case 'l':
    case 'p':
    case 'w':
      return '!';
    case 'O':
    case 'H':
    case 'V':
    case 'W':
    case 't':
      return '?';
    case 'X':
      return kSmiley;
    default:
      return cell;
  }
}

void OpenLevelFile(Files& files, int number, std::string_view dos_name,
                   std::source_location where) {
  CallSite site(where);
  files.OpenRandom(number, dos_name, kLevelRecordLength);
  files.LimitSize(number, kMaxLevelFileBytes);
}

std::string ReadGridRow(Files& files, int level_file, int row) {
  // Four header records come first, so row 1 is record 5 and row 21 is record 25.
  return DecodeLevelRow(files.Get(level_file, row + 4)).Cells;
}

LevelGrid ReadLevelGrid(Files& files, int level_file,
                        const std::function<void(int row, const std::string& cells)>& after_row) {
  LevelGrid grid;
  for (int r = 1; r <= kGridRows; ++r) {
    std::string& cells = grid[static_cast<size_t>(r - 1)];
    cells = ReadGridRow(files, level_file, r);
    // Runs before the next row is read, so a caller can show rows as they arrive; an empty
    // function is skipped.
    if (after_row) after_row(r, cells);
  }
  return grid;
}

// Gives 25 records of 80 bytes, 2000 in all. The header order is fixed: level, teleport, stairs
// up, stairs down. A marker that was not found is written as row 0, column 0.
std::string LevelFileBytes(int level, const LevelGrid& grid, const MarkerSpots& markers) {
  // NumberText brings its own leading blank, so level 5 gives "Trov Level 5".
  std::string bytes = EncodeLevelHeader(Header(level, 0, "Trov Level" + NumberText(level)));
  bytes += EncodeLevelHeader(Header(markers.teleport.row, markers.teleport.column,
                                    "Landing in Trov if teleported there!"));
  bytes += EncodeLevelHeader(
      Header(markers.up.row, markers.up.column, "Location of stairs going up, row/column"));
  bytes += EncodeLevelHeader(
      Header(markers.down.row, markers.down.column, "Location of stairs going down, row/column"));
  for (int r = 1; r <= kGridRows; ++r) {
    LevelRowRecord row;
    row.Cells = FixedWidth(grid[static_cast<size_t>(r - 1)], kGridColumns);
    row.RowLabel = FixedWidth(" Trov Row" + NumberText(r), 13);
    bytes += EncodeLevelRow(row);
  }
  return bytes;
}

void WriteLevelRecords(Files& files, int level_file, int level, const LevelGrid& grid,
                       const MarkerSpots& markers) {
  // The whole file goes out in one call starting at record 1, so the grid must be complete
  // beforehand.
  files.PutRecords(level_file, 1, LevelFileBytes(level, grid, markers));
}

double HeaderNumber(std::string_view field) { return NumericValue(Trim(field)); }

}  // namespace trov

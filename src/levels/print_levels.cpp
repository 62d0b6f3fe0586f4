#include "levels/print_levels.h"

#include <string>
#include <utility>

#include "console/console.h"
#include "console/line_input.h"
#include "data/level_file.h"
#include "levels/level_panel.h"

namespace trov {
namespace {

// The level file always goes under this number.
constexpr int kLevelFileNumber = 2;
// The screen copy: the title row, the grid rows and the panel, without the
// prompt row and the last column.
constexpr int kCopiedRows = 22;
constexpr int kCopiedColumns = 79;

// TrovData\TROV5.DAT gives TrovData\TROV5.Prt.
std::string PrintFileName(const std::string& level_file_name) {
  return level_file_name.substr(0, level_file_name.size() - 3) + "Prt";
}

// The screen's rows 1 to 22 to the print file and, after a banner, to the
// printer; the printer's job ends once the file is closed.
void CopyScreen(Context& cx, const std::string& print_file_name) {
  Files& files = cx.machine.files;
  Printer& printer = cx.machine.printer;
  int print_file = files.FreeFile();
  files.OpenOutput(print_file, print_file_name);
  printer.PrintLine("");
  printer.PrintLine(std::string(kCopiedColumns, '*'));
  printer.PrintLine("");
  for (int row = 1; row <= kCopiedRows; ++row) {
    std::string_view line = cx.machine.screen.RowText(row).substr(0, kCopiedColumns);
    files.WriteLine(print_file, line);
    printer.PrintLine(line);
  }
  files.Close(print_file);
  printer.EndJob();
}

// False when the level has no file, which ends the run.
bool PrintLevel(Context& cx, float level, bool graphics) {
  Screen& screen = cx.machine.screen;
  Files& files = cx.machine.files;
  std::string file_name = LevelFileName(level, LevelNameForm::kViewer);
  if (!LevelHasFileName(level) || FileExists(cx, file_name) == 0) {
    ShowNoLevelFile(cx, level, file_name);
    return false;
  }
  if (files.IsOpen(kLevelFileNumber)) files.Close(kLevelFileNumber);
  OpenLevelFile(files, kLevelFileNumber, file_name);
  DrawLevelTitle(cx, level, "File = ", file_name, "\"Program's View of Trov\"", 20);
  LevelGrid grid = DrawLevelGrid(cx, kLevelFileNumber, graphics ? StoredGlyph : PrinterGlyph);
  files.Close(kLevelFileNumber);
  DrawLevelPanel(cx, FindMarkers(grid), kPrintPanel);
  HitAnyKey(cx, 23, 21);

  std::string print_file_name = PrintFileName(file_name);
  screen.PrintAt(23, 20, "Making Print File => " + print_file_name);
  ShowScreenNow(cx);
  CopyScreen(cx, print_file_name);
  screen.Clear();
  return true;
}

}  // namespace

std::uint8_t PrinterGlyph(std::uint8_t cell) {
  if ((cell >= 185 && cell <= 188) || (cell >= 199 && cell <= 213)) return '*';
  if (cell > 156) return '#';
  return cell;
}

void PrintLevels(Context& cx) {
  Screen& screen = cx.machine.screen;
  screen.Clear();
  screen.PrintAt(2, 5, "Trov Dungon Print Utility");
  screen.PrintAt(4, 5, "Note: Turn on your printer");
  screen.PrintAt(6, 5, "Does your printer support IBM graphic characters? => ");
  std::string key = WaitKey(cx);
  bool graphics = key == "Y" || key == "y";
  screen.Print(graphics ? "Yes" : "No");

  screen.PrintAt(8, 5, "Begin Printing at Trov Level, [0=Quit] => ");
  float first = InputNumber(cx);
  if (first < 1) return;
  screen.PrintAt(9, 5, "Printing Stops at Trov Level, [0=Quit] => ");
  float last = InputNumber(cx);
  if (last < 1) return;
  if (first > last) std::swap(first, last);

  screen.Clear();
  for (float level = first; level <= last; level += 1) {
    if (!PrintLevel(cx, level, graphics)) return;
    // Past 2^24 adding 1 changes nothing: stop rather than print one level forever.
    if (level + 1 == level) return;
  }
}

}  // namespace trov

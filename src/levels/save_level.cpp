#include "levels/save_level.h"

#include <string>

#include "levels/drawing_reader.h"
#include "platform/files/whole_file.h"

namespace trov {

void SaveLevelFile(Files& files, float level, const LevelGrid& grid, const MarkerSpots& markers) {
  std::string name = LevelFileName(level, LevelNameForm::kConverter);
  files.CloseAll();
  // Whole, so a stop or a power cut leaves the old level or the new one. The
  // name was accepted, so the level is a whole number.
  ReplaceFileWhole(files, name, LevelFileBytes(static_cast<int>(level), grid, markers));
}

void SaveDrawingAsLevel(Files& files, int level) {
  LevelGrid grid = FramedGrid();
  auto as_number = static_cast<float>(level);
  int last_row = PlaceDrawing(ReadDrawingFile(files, DrawingFileName(as_number)).lines, grid);
  SaveLevelFile(files, as_number, grid, FindMarkers(grid, last_row));
}

}  // namespace trov

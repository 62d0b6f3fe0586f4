// The converter's reading of a drawing into the framed grid, and the search
// for the stairs and the teleport square.
#include "data/level_file.h"
#include "fuzz_support.h"
#include "levels/drawing_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace trov;
  test::TestMachine tm;
  tm.WriteFile("TrovData/Trov1", std::string(reinterpret_cast<const char*>(data), size));
  fuzz::Guarded([&] {
    LevelGrid grid = FramedGrid();
    DrawingText text = ReadDrawingFile(tm.files, DrawingFileName(1));
    if (text.lines.size() > kDrawingLines) std::abort();
    int last_row = PlaceDrawing(text.lines, grid);
    if (last_row < kFirstDrawingRow || last_row > kLastDrawingRow + 1) std::abort();
    FindMarkers(grid, last_row);
  });
  return 0;
}

// Normalising a drawing to 80-byte lines and mirroring it, with the answers
// to the two questions taken from the input. Part 1: the drawing; part 2: keys.
#include "fuzz_support.h"
#include "levels/drawing_reader.h"
#include "levels/mirror_drawing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace trov;
  std::vector<std::string> parts = fuzz::Parts(data, size, 2);
  test::TestMachine tm;
  tm.WriteFile("TrovData/Trov1", parts[0]);
  tm.keyboard.Type(parts[1]);
  const std::string name = DrawingFileName(1);
  // The lines after the 25th survive every step. A byte 26 ends the drawing,
  // as it ended a text file under DOS: what follows it is not the drawing's.
  const std::string drawing = parts[0].substr(0, parts[0].find('\x1a'));
  // A DOS drawing of exactly 1,440 bytes is eighteen 80-byte slices: all of it
  // is drawing, whatever line ends it holds.
  DrawingText text = SplitDrawing(drawing, 25);
  const bool slices = text.form == DrawingForm::kDos && drawing.size() == 1440;
  const std::string rest = slices ? std::string() : text.rest;
  fuzz::Guarded([&] { NormaliseDrawing(tm.cx, name); });
  fuzz::Guarded([&] { MirrorDrawing(tm.cx, name); });
  if (!tm.HasFile("TrovData/Trov1")) std::abort();
  if (!tm.ReadFile("TrovData/Trov1").ends_with(rest)) std::abort();
  return 0;
}

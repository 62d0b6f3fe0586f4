// Numeric and text line input over any key stream, and the two answer rules
// over any line.
#include "console/line_input.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace trov;
  std::string text(reinterpret_cast<const char*>(data), size);
  ParseNumberAnswer(text);
  ParseTextAnswer(text);
  test::TestMachine tm;
  for (size_t i = 0; i < size; ++i) {
    // Bytes 0 and 255 start an extended key with the byte after them.
    if ((text[i] == '\0' || text[i] == '\xFF') && i + 1 < size) {
      tm.keyboard.PressExtended(static_cast<unsigned char>(text[++i]));
    } else {
      tm.keyboard.Press(std::string(1, text[i]));
    }
  }
  fuzz::Guarded([&] {
    while (true) {
      InputNumber(tm.cx);
      std::string answer = InputText(tm.cx);
      if (answer.size() > kMaxAnswerLength) std::abort();
    }
  });
  return 0;
}

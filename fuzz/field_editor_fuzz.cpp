// The letter form's field editor over any key stream: the topic and seven
// lines until /M, /Q or the end of the keys.
#include "fuzz_support.h"
#include "mail/compose_letter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace trov;
  test::TestMachine tm;
  std::string_view keys(reinterpret_cast<const char*>(data), size);
  for (size_t i = 0; i < keys.size(); ++i) {
    if ((keys[i] == '\0' || keys[i] == '\xFF') && i + 1 < keys.size()) {
      tm.keyboard.PressExtended(static_cast<unsigned char>(keys[++i]));
    } else {
      tm.keyboard.Press(std::string(1, keys[i]));
    }
  }
  fuzz::Guarded([&] {
    ComposedLetter letter = ComposeLetter(tm.cx, "Marla Thistlewood");
    if (letter.topic.size() > 80) std::abort();
    for (const std::string& line : letter.lines) {
      if (line.size() > 80) std::abort();
    }
  });
  return 0;
}

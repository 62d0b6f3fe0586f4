// The music macro language: anything it cannot read is error 5.
#include "fuzz_support.h"
#include "platform/music/music_macro_language.h"

// Parses the input, then checks whatever notes that left, even after error 5.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace trov;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  MusicSettings settings;
  std::vector<Note> notes;
  fuzz::Guarded([&] { ReadMusic(text, settings, notes); }, {error_code::kIllegalFunctionCall});
  for (const Note& note : notes) {
    // The negated comparisons also catch NaN, for which >= 0 is false; a plain < 0 would miss it.
    if (!(note.seconds() >= 0) || !(note.frequency_hz >= 0)) std::abort();
  }
  return 0;
}

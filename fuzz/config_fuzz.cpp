// The configuration display over any Trov.CFG.
#include "fuzz_support.h"
#include "shell/view_trov.h"

// Each input becomes the Trov.CFG of a fresh test machine; running out of the eight typed keys
// also ends a run normally.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace trov;
  test::TestMachine tm;
  tm.WriteFile("Trov.CFG", std::string(reinterpret_cast<const char*>(data), size));
  tm.keyboard.Type("xxxxxxxx");
  fuzz::Guarded([&] { ViewTrov(tm.cx); });
  return 0;
}

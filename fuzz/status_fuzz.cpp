// The status display over any Trov.Log, record by record.
#include "data/user_log.h"
#include "fuzz_support.h"
#include "users/show_user_status.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace trov;
  test::TestMachine tm;
  tm.WriteFile("Trov.Log", std::string(reinterpret_cast<const char*>(data), size));
  fuzz::Guarded([&] {
    int log = OpenUserLog(tm.files);
    std::int64_t count = RecordCount(tm.files, log);
    for (std::int64_t record = 1; record <= count && record <= 64; ++record) {
      std::int64_t shown = record;
      ShowUserStatus(tm.cx, log, shown);
      // The record shown, or the next in use (round to the start), or none at all.
      if (shown < 0 || shown > count) std::abort();
    }
    tm.files.Close(log);
  });
  return 0;
}

// The record's "Error Line #" names the statement of the operation whose call
// failed, decoded the way the README tells the sysop to: the number / 10000 is
// the file's place in the sorted list of src/**/*.cpp, the rest its line.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "levels/make_trov.h"
#include "platform/failure.h"
#include "shell/sysop_sign_on.h"
#include "shell/view_trov.h"
#include "support/test_machine.h"

namespace trov {
namespace {

namespace fs = std::filesystem;

// Every open of one file name is refused, as for a file the sysop may not read.
class RefusingHost : public PosixFiles {
 public:
  explicit RefusingHost(std::string name) : name_(std::move(name)) {}
  int Open(const std::string& path, int flags, mode_t mode) override {
    if (fs::path(path).filename() == name_) {
      errno = EACCES;
      return -1;
    }
    return PosixFiles::Open(path, flags, mode);
  }

 private:
  std::string name_;
};

struct Place {
  std::string file;  // below src/
  std::string text;  // of that line
};

Place SourcePlace(std::int32_t location) {
  const fs::path src = fs::path(TROV_TEST_DATA_DIR).parent_path() / "src";
  std::vector<std::string> sources;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (entry.path().extension() == ".cpp") {
      sources.push_back(fs::relative(entry.path(), src).generic_string());
    }
  }
  std::sort(sources.begin(), sources.end());
  const std::int32_t file = location / 10000;
  const std::int32_t line = location % 10000;
  if (file < 1 || file > static_cast<std::int32_t>(sources.size())) return {};
  Place place{sources[static_cast<size_t>(file - 1)], {}};
  std::ifstream in(src / place.file);
  for (std::int32_t n = 1; n <= line && std::getline(in, place.text); ++n) {
  }
  return place;
}

struct Case {
  const char* operation;
  const char* refused;  // the host name of the file whose open fails
  std::function<void(test::TestMachine&)> prepare;
  std::function<void(Context&)> run;
  const char* file;
  const char* call;
};

// The location of the failure one run of the case ends with; 0 for none.
std::int32_t FailedAt(const Case& c) {
  RefusingHost host(c.refused);
  test::TestMachine tm(host);
  c.prepare(tm);
  try {
    c.run(tm.cx);
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), 75) << c.operation;
    return failure.location();
  }
  ADD_FAILURE() << c.operation << " did not fail";
  return 0;
}

TEST(ErrorLine, AFailedOpenNamesTheOperationsStatementTheSameEveryRun) {
  const std::vector<Case> cases = {
      {"sign-on", "Trov.Log", [](test::TestMachine& tm) { tm.WriteFile("Trov.Log", ""); },
       SysopSignOn, "shell/sysop_sign_on.cpp", "OpenUserLog("},
      {"converter", "Trov5",
       [](test::TestMachine& tm) {
         tm.WriteFile("TrovData/Trov5", "drawing\r\n");
         tm.keyboard.Type("5\r");
       },
       MakeTrov, "levels/make_trov.cpp", "ReadDrawingFile("},
      {"configuration display", "Trov.CFG",
       [](test::TestMachine& tm) { tm.WriteFile("Trov.CFG", "1\r\n"); }, ViewTrov,
       "shell/view_trov.cpp", "FileExists("},
  };
  std::set<std::int32_t> numbers;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    const std::int32_t first = FailedAt(c);
    EXPECT_EQ(FailedAt(c), first);
    numbers.insert(first);
    Place place = SourcePlace(first);
    EXPECT_EQ(place.file, c.file) << first;
    EXPECT_NE(place.text.find(c.call), std::string::npos) << first << ": " << place.text;
  }
  EXPECT_EQ(numbers.size(), cases.size());
}

}  // namespace
}  // namespace trov

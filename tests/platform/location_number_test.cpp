#include "platform/location_number.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trov {
namespace {

// The compiler names a source by the path the build gave it: only a whole
// path component "src" followed by the file's own path below it counts.
TEST(SourceFileNumber, TakesTheWholePathBelowSrcAndNothingElse) {
  const int main_cpp = SourceFileNumber("src/shell/main.cpp");
  ASSERT_GT(main_cpp, 0);
  EXPECT_EQ(SourceFileNumber("/home/sysop/trovutil/src/shell/main.cpp"), main_cpp);
  EXPECT_EQ(SourceFileNumber("/srv/src/build/../src/shell/main.cpp"), main_cpp);
  EXPECT_LT(SourceFileNumber("src/console/console.cpp"), SourceFileNumber("src/data/user_log.cpp"));
  const std::vector<std::string> outside = {
      "/home/sysop/mysrc/shell/main.cpp",      "src/shell/main.cpp.orig", "shell/main.cpp",
      "/work/tests/shell/error_line_test.cpp", "src/shell/main.h",        ""};
  for (const std::string& name : outside) EXPECT_EQ(SourceFileNumber(name), 0) << name;
}

}  // namespace
}  // namespace trov

#include "platform/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_machine.h"

namespace trov {
namespace {

using test::TestMachine;

constexpr off_t kMiB = 1 << 20;

struct Extent {
  off_t offset;
  off_t length;
};

// A file of `length` bytes holding data only in `extents`, holes elsewhere.
void WriteSparse(const std::string& path, const std::vector<Extent>& extents, off_t length) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  for (const Extent& e : extents) {
    std::string bytes(static_cast<size_t>(e.length), '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('A' + (e.offset + i) % 26);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), e.offset), e.length);
  }
  ASSERT_EQ(::ftruncate(fd, length), 0);
  ::close(fd);
}

off_t Allocated(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return static_cast<off_t>(st.st_blocks) * 512;
}

TEST(FileCopy, ASparseFileIsCopiedWithItsHolesAndEveryByte) {
  struct Case {
    const char* name;
    std::vector<Extent> extents;
    off_t length;
  };
  const std::vector<Case> cases = {
      {"data, hole, data", {{0, kMiB}, {40 * kMiB, kMiB}}, 41 * kMiB},
      {"a hole first", {{30 * kMiB, 2 * kMiB}}, 32 * kMiB},
      {"a hole at the end", {{0, 64 * 1024}}, 64 * kMiB},
      {"nothing but a hole", {}, 16 * kMiB},
      {"no hole", {{0, 3 * kMiB + 17}}, 3 * kMiB + 17},
      {"empty", {}, 0},
  };
  for (const Case& c : cases) {
    TestMachine tm;
    std::string from = (tm.dir / "Trov.Log").string();
    std::string to = (tm.dir / "Copy.Log").string();
    WriteSparse(from, c.extents, c.length);
    CopyDosFile(tm.files, "TROV.LOG", "Copy.Log");
    EXPECT_TRUE(tm.ReadFile("Copy.Log") == tm.ReadFile("Trov.Log")) << c.name;
    // A file system may round an extent up to its block and read-ahead size.
    EXPECT_LE(Allocated(to), Allocated(from) + kMiB) << c.name;
  }
}

}  // namespace
}  // namespace trov

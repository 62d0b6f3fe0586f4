/*
 * Checks copying a single file and copying a list of files into a newly made folder, using real
 * files on disk. The results are compared by content, allocated blocks, permission bits and the
 * number of flushes and renames. Copying into a new folder goes in order: the folder is made, the
 * files are copied in, and one flush afterwards covers them all. Because the folder is expected to
 * be new, anything already under a target name is an error.
 */
#include "platform/files/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/failure_code.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::FailureCode;
using test::TestMachine;
namespace fs = std::filesystem;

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
    // Each byte follows from its offset in the file, so offset 27 holds 'B', and data copied to
    // the wrong place shows up. No byte is zero, so data cannot be mistaken for a hole.
    for (size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<char>('A' + (e.offset + i) % 26);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), e.offset), e.length);
  }
  // This sets the final length and leaves a hole after the last extent. For the case with no
  // extents it is the step that gives the file its size.
  ASSERT_EQ(::ftruncate(fd, length), 0);
  ::close(fd);
}

off_t Allocated(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  // Linux counts st_blocks in units of 512 bytes, whatever the block size of the file system.
  // Holes take up none.
  return static_cast<off_t>(st.st_blocks) * 512;
}

TEST(FileCopy, ASparseFileIsCopiedWithItsHolesAndEveryByte) {
  struct Case {
    const char* name;
    std::vector<Extent> extents;
    off_t length;
  };
  // The first case is 41 MiB long with 2 MiB of data. A copy that wrote out the hole would take
  // about 41 MiB, far over the 1 MiB of slack allowed below.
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
    tm.files.MakeFolder("New");
    CopyFilesIntoNewFolder(tm.files, "", {"Trov.Log"}, "New");
    for (const std::string& copy : {std::string("Copy.Log"), std::string("New/Trov.Log")}) {
      // Comparing inside EXPECT_TRUE keeps a mismatch from printing files of up to 64 MiB.
      EXPECT_TRUE(tm.ReadFile(copy) == tm.ReadFile("Trov.Log")) << c.name << " " << copy;
      // A file system may round an extent up to its block and read-ahead size.
      EXPECT_LE(Allocated((tm.dir / copy).string()), Allocated(from) + kMiB)
          << c.name << " " << copy;
    }
  }
}

// Counts the calls and passes them on, so the files still change on disk. All three kinds of flush
// share one counter.
class CallCounter : public PosixFiles {
 public:
  int Sync(int fd) override {
    ++syncs;
    return PosixFiles::Sync(fd);
  }
  int SyncFolder(const std::string& path) override {
    ++syncs;
    return PosixFiles::SyncFolder(path);
  }
  int SyncFileSystem(const std::string& path) override {
    ++syncs;
    return PosixFiles::SyncFileSystem(path);
  }
  int Rename(const std::string& from, const std::string& to) override {
    ++renames;
    return PosixFiles::Rename(from, to);
  }
  int syncs = 0;
  int renames = 0;
};

TEST(FileCopy, IntoANewFolderEachFileIsWrittenOnceAndAllAreFlushedTogether) {
  CallCounter host;
  TestMachine tm(host);
  std::vector<std::string> names;
  for (int n = 1; n <= 200; ++n) {
    names.push_back("Game" + std::to_string(n) + ".DAT");
    tm.WriteFile("TrovData/" + names.back(), "memory of player " + std::to_string(n));
  }
  // A copy takes the folder's bits, but never more than its source's.
  ::chmod(tm.dir.path().c_str(), 0770);
  ::chmod((tm.dir / "TrovData/Game7.DAT").c_str(), 0600);
  ::chmod((tm.dir / "TrovData/Game8.DAT").c_str(), 0664);
  tm.files.MakeFolder("New");
  CopyFilesIntoNewFolder(tm.files, "TrovData", names, "New");
  FlushNewFolders(tm.files, {"New"});
  // With no rename, each file must have been written directly under its final name.
  EXPECT_EQ(host.renames, 0);
  EXPECT_LE(host.syncs, 2);  // the file system and the folder, not each file
  for (int n = 1; n <= 200; ++n) {
    EXPECT_EQ(tm.ReadFile("New/Game" + std::to_string(n) + ".DAT"),
              "memory of player " + std::to_string(n));
  }
  struct stat st {};
  ASSERT_EQ(::stat((tm.dir / "New/Game7.DAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((tm.dir / "New/Game8.DAT").c_str(), &st), 0);
  // The source's 0664 limited by the folder's 0770 leaves 0660.
  EXPECT_EQ(st.st_mode & 0777, 0660u);
  // Exactly 200 entries means that no temporary file was left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(tm.dir / "New"), fs::directory_iterator()), 200);
}

TEST(FileCopy, IntoANewFolderNothingStandingUnderTheNameIsWrittenThrough) {
  // Whatever is there already, a link above all, means the folder is not new.
  TestMachine tm;
  tm.WriteFile("Trov.Log", "the log");
  tm.WriteFile("Elsewhere.txt", "the sysop's");
  tm.files.MakeFolder("New");
  fs::create_symlink(tm.dir / "Elsewhere.txt", tm.dir / "New/Trov.Log");
  // 58 is the code for EEXIST: the copy insists on creating the file itself and does not follow
  // the link.
  EXPECT_EQ(FailureCode([&] { CopyFilesIntoNewFolder(tm.files, "", {"Trov.Log"}, "New"); }), 58);
  EXPECT_EQ(tm.ReadFile("Elsewhere.txt"), "the sysop's");
}

}  // namespace
}  // namespace trov

#include "platform/files/run_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "support/test_machine.h"

namespace trov {
namespace {

namespace fs = std::filesystem;

TEST(RunLock, OneRunAtATimeAndTheLockGoesWithTheRun) {
  test::TempDir dir;
  std::optional<RunLock> first = LockGameDirectory(dir.path().string());
  ASSERT_EQ(first->state(), RunLockState::kHeld);
  EXPECT_EQ(LockGameDirectory(dir.path().string()).state(), RunLockState::kBusy);
  first.reset();
  EXPECT_EQ(LockGameDirectory(dir.path().string()).state(), RunLockState::kHeld);
  // The lock file stays behind, empty.
  EXPECT_EQ(fs::file_size(dir / kRunLockName), 0u);
}

TEST(RunLock, TheLockFileTakesTheFoldersBitsWhateverTheUmask) {
  test::TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 02770), 0);
  mode_t old_mask = umask(077);
  { RunLock lock = LockGameDirectory(dir.path().string()); }
  umask(old_mask);
  struct stat st {};
  ASSERT_EQ(stat((dir / kRunLockName).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
}

TEST(RunLock, ALockThatCannotBeHadIsSaidSo) {
  struct Case {
    int error;
    RunLockState expected;
  };
  const Case cases[] = {
      {ENOLCK, RunLockState::kUnavailable},  // NFS without its lock service
      {EOPNOTSUPP, RunLockState::kUnavailable},
      {EBADF, RunLockState::kUnavailable},
      {EAGAIN, RunLockState::kBusy},
      {EACCES, RunLockState::kBusy},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    int calls = 0;
    LockCall refuse = [&](int) {
      ++calls;
      // Interrupted once first, as a call may be.
      errno = calls == 1 ? EINTR : c.error;
      return -1;
    };
    RunLock lock = LockGameDirectory(dir.path().string(), refuse);
    EXPECT_EQ(lock.state(), c.expected) << c.error;
    EXPECT_EQ(calls, 2) << c.error;
    if (c.expected == RunLockState::kUnavailable) {
      EXPECT_FALSE(lock.why().empty());
    }
  }
  EXPECT_EQ(LockGameDirectory((dir.path() / "missing").string()).state(),
            RunLockState::kUnavailable);
  // Something planted under the lock file's name is no lock file.
  fs::remove(dir / kRunLockName);
  fs::create_symlink("/etc/passwd", dir / kRunLockName);
  RunLock linked = LockGameDirectory(dir.path().string());
  EXPECT_EQ(linked.state(), RunLockState::kUnavailable);
  EXPECT_NE(linked.why().find(kRunLockName), std::string::npos);
  fs::remove(dir / kRunLockName);
  ASSERT_EQ(mkfifo((dir / kRunLockName).c_str(), 0666), 0);
  EXPECT_EQ(LockGameDirectory(dir.path().string()).state(), RunLockState::kUnavailable);
}

// NFS takes an exclusive lock only on a file open for writing: flock on a
// folder fails there with EBADF. The lock file is open for writing.
TEST(RunLock, WorksWhereExclusiveLocksNeedAFileOpenForWriting) {
  test::TempDir dir;
  LockCall nfs_like = [](int fd) {
    if ((fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
      errno = EBADF;
      return -1;
    }
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &lock);
  };
  std::optional<RunLock> first = LockGameDirectory(dir.path().string(), nfs_like);
  EXPECT_EQ(first->state(), RunLockState::kHeld);
  EXPECT_EQ(LockGameDirectory(dir.path().string(), nfs_like).state(), RunLockState::kBusy);
}

}  // namespace
}  // namespace trov

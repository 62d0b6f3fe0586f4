/*
 * Checks that a game directory can be locked by one run at a time, that the lock ends with its
 * RunLock object, and that a failing lock call is sorted into "busy" or "unavailable".
 */
#include "platform/run_lock.h"

#include <sys/file.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "support/test_machine.h"

namespace trov {
namespace {

TEST(RunLock, OneRunAtATimeAndTheLockGoesWithTheRun) {
  test::TempDir dir;
  std::optional<RunLock> first = LockGameDirectory(dir.path().string());
  ASSERT_EQ(first->state(), RunLockState::kHeld);
  // Both attempts come from this one process, so the lock has to conflict between two openings of
  // the directory by the same process.
  EXPECT_EQ(LockGameDirectory(dir.path().string()).state(), RunLockState::kBusy);
  first.reset();
  EXPECT_EQ(LockGameDirectory(dir.path().string()).state(), RunLockState::kHeld);
  // The directory itself is locked: nothing is left in it.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(RunLock, AFileSystemWithoutLocksLetsTheRunGoOn) {
  struct Case {
    int error;
    RunLockState expected;
  };
  const Case cases[] = {
      {ENOLCK, RunLockState::kUnavailable},     // NFS without its lock service
      {EOPNOTSUPP, RunLockState::kUnavailable},
      {EINVAL, RunLockState::kUnavailable},
      {EBADF, RunLockState::kUnavailable},
      {EWOULDBLOCK, RunLockState::kBusy},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    int calls = 0;
    LockCall refuse = [&](int, int) {
      ++calls;
      // Interrupted once first, as a call may be.
      errno = calls == 1 ? EINTR : c.error;
      return -1;
    };
    EXPECT_EQ(LockGameDirectory(dir.path().string(), refuse).state(), c.expected) << c.error;
    // Two calls: the interrupted one is repeated, the real error is not.
    EXPECT_EQ(calls, 2) << c.error;
  }
  // Here the real lock call is in use; a directory that is not there counts as unavailable, not
  // busy.
  EXPECT_EQ(LockGameDirectory((dir.path() / "missing").string()).state(),
            RunLockState::kUnavailable);
}

}  // namespace
}  // namespace trov

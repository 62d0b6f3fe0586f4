#pragma once
// One run of this program at a time in a game directory: an advisory lock on
// the directory itself, held on an open descriptor for as long as the run
// lives. The kernel drops it when the run ends in any way, kill -9 included,
// and no lock file is ever made. The game knows nothing of it.

#include <functional>
#include <string>

namespace trov {

enum class RunLockState {
  kHeld,        // this run has the directory
  kBusy,        // another run has it
  kUnavailable, // the file system offers no locks: the run goes on without
};

class RunLock {
 public:
  RunLock(int fd, RunLockState state) : fd_(fd), state_(state) {}
  RunLock(RunLock&& other) noexcept;
  RunLock& operator=(RunLock&&) = delete;
  RunLock(const RunLock&) = delete;
  ~RunLock();
  RunLockState state() const { return state_; }

 private:
  int fd_;
  RunLockState state_;
};

// flock(2) by default; a test passes one that fails as a file system would.
using LockCall = std::function<int(int fd, int operation)>;

RunLock LockGameDirectory(const std::string& directory, const LockCall& lock_call = nullptr);

// What the run that finds the directory busy says on standard error.
inline constexpr char kAnotherRunMessage[] =
    "trovutil: another run of trovutil is working in this directory; try again when it has "
    "ended\n";

}  // namespace trov

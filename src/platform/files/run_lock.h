#pragma once
// One run of this program at a time in a game directory: a lock on the file
// TROVUTIL.LCK in it, held on a descriptor open for writing for as long as the
// run lives. The kernel drops it when the run ends in any way, kill -9
// included; the file itself stays behind, empty and harmless. It is an
// open-file lock of fcntl(2), which NFS and SMB carry to the server, where
// flock(2) on a folder fails on NFS. The game knows nothing of it.

#include <functional>
#include <string>

namespace trov {

enum class RunLockState {
  kHeld,         // this run has the directory
  kBusy,         // another run has it
  kUnavailable,  // no lock to be had here: see `why`
};

class RunLock {
 public:
  RunLock(int fd, RunLockState state, std::string why = {})
      : fd_(fd), state_(state), why_(std::move(why)) {}
  RunLock(RunLock&& other) noexcept;
  RunLock& operator=(RunLock&&) = delete;
  RunLock(const RunLock&) = delete;
  ~RunLock();
  RunLockState state() const { return state_; }
  // Why no lock could be taken.
  const std::string& why() const { return why_; }

 private:
  int fd_;
  RunLockState state_;
  std::string why_;
};

inline constexpr char kRunLockName[] = "TROVUTIL.LCK";

// fcntl(fd, F_OFD_SETLK, lock) by default; a test passes one that fails as a
// file system would.
using LockCall = std::function<int(int fd)>;

// Runs that only read (the bulletin, the exports) take it shared: any number
// of them at once, none beside a run that holds it whole.
enum class LockKind { kWhole, kShared };

RunLock LockGameDirectory(const std::string& directory, const LockCall& lock_call = nullptr,
                          LockKind kind = LockKind::kWhole);

// What the run that finds the directory busy says on standard error.
inline constexpr char kAnotherRunMessage[] =
    "trovutil: another run of trovutil is working in this directory; try again when it has "
    "ended\n";

}  // namespace trov

#include "platform/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace trov {

RunLock::RunLock(RunLock&& other) noexcept : fd_(other.fd_), state_(other.state_) {
  other.fd_ = -1;
}

RunLock::~RunLock() {
  if (fd_ >= 0) close(fd_);
}

RunLock LockGameDirectory(const std::string& directory, const LockCall& lock_call) {
  // Close-on-exec: a printer job started by the run must not keep the lock.
  int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A directory that cannot be opened fails later with the program's own error.
  if (fd < 0) return RunLock(-1, RunLockState::kUnavailable);
  int result = 0;
  do {
    result = lock_call ? lock_call(fd, LOCK_EX | LOCK_NB) : flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return RunLock(fd, RunLockState::kHeld);
  int error = errno;
  close(fd);
  if (error == EWOULDBLOCK) return RunLock(-1, RunLockState::kBusy);
  // ENOLCK, EOPNOTSUPP, EINVAL, EBADF ...: no locks to be had here.
  return RunLock(-1, RunLockState::kUnavailable);
}

}  // namespace trov

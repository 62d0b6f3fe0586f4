#include "platform/files/run_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace trov {
namespace {

// A whole-file lock on the open file itself, not on the process, so no
// other descriptor of the file closed elsewhere can drop it.
int LockWholeFile(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  int result = fcntl(fd, F_OFD_SETLK, &lock);
  if (result != 0 && errno == EINVAL) {
    // A kernel without open-file locks: the process's own will do, as
    // nothing else in the program opens this file.
    lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    result = fcntl(fd, F_SETLK, &lock);
  }
  return result;
}

// The lock file opened for writing, created when missing with the folder's
// permission bits less execute; never through a link or onto a pipe.
int OpenLockFile(const std::string& directory, std::string& why) {
  int folder = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    why = std::string("cannot open the directory: ") + std::strerror(errno);
    return -1;
  }
  struct stat folder_status {};
  mode_t mode = fstat(folder, &folder_status) == 0 ? (folder_status.st_mode & 0666) : 0660;
  constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = openat(folder, kRunLockName, kFlags | O_CREAT | O_EXCL, mode);
  if (fd >= 0) {
    // Not narrowed by the umask: every account of the game must open it for writing.
    fchmod(fd, mode);
  } else if (errno == EEXIST) {
    fd = openat(folder, kRunLockName, kFlags);
  }
  int e = errno;
  close(folder);
  if (fd < 0) {
    why = std::string(kRunLockName) + ": " + std::strerror(e);
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    why = std::string(kRunLockName) + ": not a regular file";
    return -1;
  }
  return fd;
}

}  // namespace

RunLock::RunLock(RunLock&& other) noexcept
    : fd_(other.fd_), state_(other.state_), why_(std::move(other.why_)) {
  other.fd_ = -1;
}

RunLock::~RunLock() {
  if (fd_ >= 0) close(fd_);
}

RunLock LockGameDirectory(const std::string& directory, const LockCall& lock_call, LockKind kind) {
  std::string why;
  int fd = OpenLockFile(directory, why);
  if (fd < 0) return RunLock(-1, RunLockState::kUnavailable, why);
  int result = 0;
  do {
    result = lock_call ? lock_call(fd)
                       : LockWholeFile(fd, kind == LockKind::kShared ? F_RDLCK : F_WRLCK);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return RunLock(fd, RunLockState::kHeld);
  int error = errno;
  close(fd);
  if (error == EAGAIN || error == EACCES) return RunLock(-1, RunLockState::kBusy);
  // ENOLCK, EOPNOTSUPP, EBADF ...: no locks to be had here.
  return RunLock(-1, RunLockState::kUnavailable,
                 std::string("cannot lock ") + kRunLockName + ": " + std::strerror(error));
}

}  // namespace trov

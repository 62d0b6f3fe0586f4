/*
 * Puts a failure layer between the code under test and the real file functions. Nearly every
 * override reports its kind to Fails, then either returns -1 with errno set or hands its arguments
 * on to PosixFiles. The call list, the struck flag and the fault settings are shared by all of
 * them, so a call's number depends on every counted call since Arm.
 */
#include "reliability/fault_host.h"

#include <cerrno>

namespace trov::test {

const char* HostCallName(HostCall call) {
  switch (call) {
    case HostCall::kOpen:
      return "open";
    case HostCall::kRead:
      return "read";
    case HostCall::kWrite:
      return "write";
    case HostCall::kRename:
      return "rename";
    case HostCall::kDelete:
      return "delete";
    case HostCall::kMakeFolder:
      return "make folder";
    case HostCall::kStatus:
      return "status";
    case HostCall::kReadLink:
      return "read link";
    case HostCall::kSync:
      return "sync";
    case HostCall::kAttributes:
      return "owner or mode";
  }
  return "?";
}

void FaultHost::Arm(int k, int error, FaultKind kind) {
  k_ = k;
  error_ = error;
  kind_ = kind;
  struck_ = false;
  calls_.clear();
}

bool FaultHost::Fails(HostCall call) {
  calls_.push_back(call);
  int n = static_cast<int>(calls_.size());
  // The call is already in the list, so n starts at 1. With k_ = 3, call 3 fails under every kind,
  // and calls 4, 5 and so on only under kFromThenOn. Without the k_ > 0 test, 0 would fail
  // everything under that kind.
  bool fails = k_ > 0 && (n == k_ || (kind_ == FaultKind::kFromThenOn && n > k_));
  if (!fails) return false;
  // struck_ is still false only at the first failure, so the callback runs once per Arm.
  if (!struck_ && before_fault) before_fault();
  struck_ = true;
  // Set after the callback, whose own file work could change errno.
  errno = error_;
  return true;
}

int FaultHost::Open(const std::string& path, int flags, mode_t mode) {
  return Fails(HostCall::kOpen) ? -1 : PosixFiles::Open(path, flags, mode);
}

ssize_t FaultHost::ReadAt(int fd, void* buffer, size_t size, off_t offset) {
  return Fails(HostCall::kRead) ? -1 : PosixFiles::ReadAt(fd, buffer, size, offset);
}

ssize_t FaultHost::WriteAt(int fd, const void* buffer, size_t size, off_t offset) {
  if (!Fails(HostCall::kWrite)) return PosixFiles::WriteAt(fd, buffer, size, offset);
  if (kind_ == FaultKind::kHalfWrite && static_cast<int>(calls_.size()) == k_) {
    // Half rounds down: 57 bytes leave 28, 1 byte leaves none. errno is set again below because
    // this real write may have changed it.
    PosixFiles::WriteAt(fd, buffer, size / 2, offset);
    errno = error_;
  }
  return -1;
}

int FaultHost::Truncate(int fd, off_t length) {
  // Truncations are not counted, so they never shift the number of another call.
  if (struck_ && kind_ == FaultKind::kFromThenOn) {
    errno = error_;
    return -1;
  }
  return PosixFiles::Truncate(fd, length);
}

int FaultHost::Unlink(const std::string& path) {
  return Fails(HostCall::kDelete) ? -1 : PosixFiles::Unlink(path);
}

int FaultHost::Rename(const std::string& from, const std::string& to) {
  return Fails(HostCall::kRename) ? -1 : PosixFiles::Rename(from, to);
}

int FaultHost::MakeDirectory(const std::string& path) {
  return Fails(HostCall::kMakeFolder) ? -1 : PosixFiles::MakeDirectory(path);
}

int FaultHost::RemoveDirectory(const std::string& path) {
  return Fails(HostCall::kDelete) ? -1 : PosixFiles::RemoveDirectory(path);
}

int FaultHost::StatusOfOpen(int fd, FileStatus& status) {
  return Fails(HostCall::kStatus) ? -1 : PosixFiles::StatusOfOpen(fd, status);
}

int FaultHost::ReadLink(const std::string& path, std::string& target) {
  return Fails(HostCall::kReadLink) ? -1 : PosixFiles::ReadLink(path, target);
}

int FaultHost::Sync(int fd) { return Fails(HostCall::kSync) ? -1 : PosixFiles::Sync(fd); }

int FaultHost::SyncData(int fd) { return Fails(HostCall::kSync) ? -1 : PosixFiles::SyncData(fd); }

int FaultHost::SyncFolder(const std::string& path) {
  return Fails(HostCall::kSync) ? -1 : PosixFiles::SyncFolder(path);
}

int FaultHost::SyncFileSystem(const std::string& path) {
  return Fails(HostCall::kSync) ? -1 : PosixFiles::SyncFileSystem(path);
}

int FaultHost::ChangeOwner(int fd, uid_t owner, gid_t group) {
  return Fails(HostCall::kAttributes) ? -1 : PosixFiles::ChangeOwner(fd, owner, group);
}

int FaultHost::ChangeMode(int fd, mode_t mode) {
  return Fails(HostCall::kAttributes) ? -1 : PosixFiles::ChangeMode(fd, mode);
}

}  // namespace trov::test

#pragma once
// A host whose k-th file call fails with a chosen errno: once, from then on
// (a disk gone read-only), or as a write that puts down half its bytes first.
// Every call is counted, so a clean run tells how many a sweep must cover.

#include <functional>
#include <string>
#include <vector>

#include "platform/files/host_files.h"

namespace trov::test {

enum class HostCall {
  kOpen,
  kRead,
  kWrite,
  kRename,
  kDelete,
  kMakeFolder,
  kStatus,  // of an open file
  kReadLink,
  kSync,        // a file or a folder
  kAttributes,  // owner, group or mode
};
const char* HostCallName(HostCall call);

enum class FaultKind {
  kOnce,        // call k fails, the later ones work
  kFromThenOn,  // call k and every later one fail, a truncation included
  kHalfWrite,   // call k, a write, puts down its first half and then fails
};

class FaultHost : public PosixFiles {
 public:
  // Call `k` (from 1) is to fail; 0 for none.
  void Arm(int k, int error, FaultKind kind);
  // Runs just before the fault strikes, while the files are as the run left them.
  std::function<void()> before_fault;

  const std::vector<HostCall>& calls() const { return calls_; }
  bool struck() const { return struck_; }

  int Open(const std::string& path, int flags, mode_t mode) override;
  ssize_t ReadAt(int fd, void* buffer, size_t size, off_t offset) override;
  ssize_t WriteAt(int fd, const void* buffer, size_t size, off_t offset) override;
  int Truncate(int fd, off_t length) override;
  int Unlink(const std::string& path) override;
  int Rename(const std::string& from, const std::string& to) override;
  int MakeDirectory(const std::string& path) override;
  int RemoveDirectory(const std::string& path) override;
  int StatusOfOpen(int fd, FileStatus& status) override;
  int ReadLink(const std::string& path, std::string& target) override;
  int Sync(int fd) override;
  int SyncData(int fd) override;
  int SyncFolder(const std::string& path) override;
  int SyncFileSystem(const std::string& path) override;
  int ChangeOwner(int fd, uid_t owner, gid_t group) override;
  int ChangeMode(int fd, mode_t mode) override;

 private:
  // Counts the call; true when it is to fail (errno is then set).
  bool Fails(HostCall call);

  int k_ = 0;
  int error_ = 0;
  FaultKind kind_ = FaultKind::kOnce;
  bool struck_ = false;
  std::vector<HostCall> calls_;
};

}  // namespace trov::test

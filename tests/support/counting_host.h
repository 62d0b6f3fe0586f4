/*
 * Passes each file operation on to PosixFiles, hands its result back unchanged and adds one to a
 * shared count, whether the operation worked or not. Open also notes the path behind a new
 * descriptor, ReadAt and WriteAt use that note to credit the bytes they moved, and Close drops it.
 * The totals only grow here, so a test that wants the cost of one step resets them or takes a
 * difference.
 */
#pragma once
// The real disk, with every call the file layer makes through the host
// counted, and the bytes read from and written to each file by the path it
// was opened under.

#include <map>
#include <string>
#include <vector>

#include "platform/files/host_files.h"

namespace trov::test {

// A host function without an override here would reach the disk uncounted.
class CountingHost : public PosixFiles {
 public:
  int calls = 0;
  // Bytes by the path each file was opened under.
  std::map<std::string, long long> bytes_read;
  std::map<std::string, long long> bytes_written;

  int Open(const std::string& path, int flags, mode_t mode) override {
    ++calls;
    int fd = PosixFiles::Open(path, flags, mode);
    // A failed open gives no descriptor to name. The system reuses descriptor numbers, so this may
    // be one that stood for another path before.
    if (fd >= 0) name_of_[fd] = path;
    return fd;
  }
  ssize_t ReadAt(int fd, void* buffer, size_t size, off_t offset) override {
    ++calls;
    ssize_t n = PosixFiles::ReadAt(fd, buffer, size, offset);
    // Credits what was moved, not what was asked for: a read of 512 bytes with 100 left adds 100.
    // An error (-1) or the end of the file (0) adds nothing.
    if (n > 0) bytes_read[name_of_[fd]] += n;
    return n;
  }
  ssize_t WriteAt(int fd, const void* buffer, size_t size, off_t offset) override {
    ++calls;
    ssize_t n = PosixFiles::WriteAt(fd, buffer, size, offset);
    if (n > 0) bytes_written[name_of_[fd]] += n;
    return n;
  }
  int Truncate(int fd, off_t length) override { return Counted(PosixFiles::Truncate(fd, length)); }
  int Close(int fd) override {
    // The name goes even when closing fails.
    name_of_.erase(fd);
    return Counted(PosixFiles::Close(fd));
  }
  off_t Size(int fd) override { return Counted(PosixFiles::Size(fd)); }
  int Unlink(const std::string& path) override { return Counted(PosixFiles::Unlink(path)); }
  int Rename(const std::string& from, const std::string& to) override {
    return Counted(PosixFiles::Rename(from, to));
  }
  int List(const std::string& directory, std::vector<DirectoryEntry>& entries) override {
    return Counted(PosixFiles::List(directory, entries));
  }
  int Exists(const std::string& path) override { return Counted(PosixFiles::Exists(path)); }
  int IsDirectory(const std::string& path) override {
    return Counted(PosixFiles::IsDirectory(path));
  }
  int MakeDirectory(const std::string& path) override {
    return Counted(PosixFiles::MakeDirectory(path));
  }
  int RemoveDirectory(const std::string& path) override {
    return Counted(PosixFiles::RemoveDirectory(path));
  }
  int StatusOf(const std::string& path, bool follow_links, FileStatus& status) override {
    return Counted(PosixFiles::StatusOf(path, follow_links, status));
  }
  int StatusOfOpen(int fd, FileStatus& status) override {
    return Counted(PosixFiles::StatusOfOpen(fd, status));
  }
  int ReadLink(const std::string& path, std::string& target) override {
    return Counted(PosixFiles::ReadLink(path, target));
  }
  int Sync(int fd) override { return Counted(PosixFiles::Sync(fd)); }
  int SyncData(int fd) override { return Counted(PosixFiles::SyncData(fd)); }
  int SyncFolder(const std::string& path) override { return Counted(PosixFiles::SyncFolder(path)); }
  int SyncFileSystem(const std::string& path) override {
    return Counted(PosixFiles::SyncFileSystem(path));
  }
  int ChangeOwner(int fd, uid_t owner, gid_t group) override {
    return Counted(PosixFiles::ChangeOwner(fd, owner, group));
  }
  int ChangeMode(int fd, mode_t mode) override { return Counted(PosixFiles::ChangeMode(fd, mode)); }
  off_t NextData(int fd, off_t offset) override {
    return Counted(PosixFiles::NextData(fd, offset));
  }
  off_t NextHole(int fd, off_t offset) override {
    return Counted(PosixFiles::NextHole(fd, offset));
  }

 private:
  // The argument is the finished call, so the disk is reached before the count goes up. The
  // template keeps int and off_t results in their own type.
  template <typename Result>
  Result Counted(Result result) {
    ++calls;
    return result;
  }
  // Path by open descriptor, from a successful Open to its Close. A Rename in between does not
  // change it.
  std::map<int, std::string> name_of_;
};

}  // namespace trov::test

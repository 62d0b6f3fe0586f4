#pragma once
// The host's file calls, behind one interface so tests can make any of them
// fail. Calls return as POSIX does: -1 with errno set on failure.

#include <sys/types.h>

#include <string>
#include <vector>

namespace trov {

struct DirectoryEntry {
  std::string name;
  bool is_regular = false;
  bool is_directory = false;
};

class HostFiles {
 public:
  virtual ~HostFiles() = default;
  virtual int Open(const std::string& path, int flags, mode_t mode) = 0;
  virtual ssize_t ReadAt(int fd, void* buffer, size_t size, off_t offset) = 0;
  // All of it, or -1; a failure may have written part of it.
  virtual ssize_t WriteAt(int fd, const void* buffer, size_t size, off_t offset) = 0;
  virtual int Truncate(int fd, off_t length) = 0;
  virtual int Close(int fd) = 0;
  // File length, or -1.
  virtual off_t Size(int fd) = 0;
  virtual int Unlink(const std::string& path) = 0;
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  // 0 and the entries (without "." and ".."), or -1.
  virtual int List(const std::string& directory, std::vector<DirectoryEntry>& entries) = 0;
  // 1 when the path names anything (not following a final symlink), 0 when
  // not, -1 on another failure.
  virtual int Exists(const std::string& path) = 0;
  virtual int IsDirectory(const std::string& path) = 0;
  virtual int MakeDirectory(const std::string& path) = 0;
  // Removes an empty folder.
  virtual int RemoveDirectory(const std::string& path) = 0;
};

class PosixFiles : public HostFiles {
 public:
  int Open(const std::string& path, int flags, mode_t mode) override;
  ssize_t ReadAt(int fd, void* buffer, size_t size, off_t offset) override;
  ssize_t WriteAt(int fd, const void* buffer, size_t size, off_t offset) override;
  int Truncate(int fd, off_t length) override;
  int Close(int fd) override;
  off_t Size(int fd) override;
  int Unlink(const std::string& path) override;
  int Rename(const std::string& from, const std::string& to) override;
  int List(const std::string& directory, std::vector<DirectoryEntry>& entries) override;
  int Exists(const std::string& path) override;
  int IsDirectory(const std::string& path) override;
  int MakeDirectory(const std::string& path) override;
  int RemoveDirectory(const std::string& path) override;
};

}  // namespace trov

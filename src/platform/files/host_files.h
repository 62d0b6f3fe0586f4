#pragma once
// The host's file calls, behind one interface so tests can make any of them
// fail. Calls return as POSIX does: -1 with errno set on failure.

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/files/held_folders.h"

namespace trov {

// What the host says about a file: lstat or stat of a path, fstat of an open file.
struct FileStatus {
  bool is_regular = false;
  bool is_directory = false;
  bool is_link = false;
  mode_t mode = 0;  // permission bits with set-user-id, set-group-id and sticky
  uid_t owner = 0;
  gid_t group = 0;
  off_t size = 0;
  // What the disk holds for it: less than `size` in a file with holes.
  off_t allocated = 0;
  // Which file it is, and when its contents (a folder's names) or its
  // status last changed, in nanoseconds.
  dev_t device = 0;
  ino_t inode = 0;
  long long modified_ns = 0;
  long long changed_ns = 0;
};

struct DirectoryEntry {
  std::string name;
  bool is_regular = false;
  bool is_directory = false;
  bool is_link = false;
};

class HostFiles {
 public:
  virtual ~HostFiles() = default;
  // Paths under `root` name the game's files from now on: they are walked
  // from it name by name, and links in them are followed by the rule of
  // platform/files/held_folders.h.
  virtual void HoldFolder(const std::string& root) { (void)root; }
  // Opens regular files only, never waiting on a pipe or a device (EPERM
  // for anything else, EISDIR for a folder opened without O_DIRECTORY); a
  // file written through a second hard link is refused (EPERM) unless this
  // process owns it.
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
  // A path's status, of a final link itself unless `follow_links`; a probe,
  // like Exists, that answers what is there.
  virtual int StatusOf(const std::string& path, bool follow_links, FileStatus& status) = 0;
  // The status of an open file.
  virtual int StatusOfOpen(int fd, FileStatus& status) = 0;
  // What a symbolic link holds.
  virtual int ReadLink(const std::string& path, std::string& target) = 0;
  // Flushes a file, or a folder's entries, to the disk.
  virtual int Sync(int fd) = 0;
  // Flushes a file's bytes and its length, not its times: the barrier
  // between a write and a later one that relies on it.
  virtual int SyncData(int fd) = 0;
  // Flushes a folder's entries (a rename, a new file); 0 too where the file
  // system has no way to.
  virtual int SyncFolder(const std::string& path) = 0;
  // Flushes everything written to the file system that holds `path`: for
  // many new files, one wait for the disk instead of one per file.
  virtual int SyncFileSystem(const std::string& path) = 0;
  // -1 for an owner or group that is to stay.
  virtual int ChangeOwner(int fd, uid_t owner, gid_t group) = 0;
  virtual int ChangeMode(int fd, mode_t mode) = 0;
  // Where the next data, or the next hole, of a file begins at or after
  // `offset` (the end of a file counts as a hole); -1 with ENXIO when no data
  // lies past `offset`.
  virtual off_t NextData(int fd, off_t offset) = 0;
  virtual off_t NextHole(int fd, off_t offset) = 0;
};

class PosixFiles : public HostFiles {
 public:
  void HoldFolder(const std::string& root) override;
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
  int StatusOf(const std::string& path, bool follow_links, FileStatus& status) override;
  int StatusOfOpen(int fd, FileStatus& status) override;
  int ReadLink(const std::string& path, std::string& target) override;
  int Sync(int fd) override;
  int SyncData(int fd) override;
  int SyncFolder(const std::string& path) override;
  int SyncFileSystem(const std::string& path) override;
  int ChangeOwner(int fd, uid_t owner, gid_t group) override;
  int ChangeMode(int fd, mode_t mode) override;
  off_t NextData(int fd, off_t offset) override;
  off_t NextHole(int fd, off_t offset) override;

 private:
  HeldFolders held_;
};

}  // namespace trov

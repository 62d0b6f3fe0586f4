/*
 * Carries out the HostFiles interface with one or more POSIX calls per method, leaving errno set
 * for the caller when a method returns -1. Opens, reads, writes, truncations and flushes are
 * repeated when a signal interrupts them, and reads and writes also continue after partial
 * transfers. The path probes differ from the rest in turning a missing name into a plain 0. No
 * state is kept between calls; descriptors belong to the caller.
 */
#include "platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace trov {

int PosixFiles::Open(const std::string& path, int flags, mode_t mode) {
  int fd;
  do {
    // Close-on-exec is added to whatever flags come in, so a program started later does not
    // inherit the descriptor.
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// A count below `size` means the end of the file was met: asking for 100 bytes at 0 of a 60-byte
// file reads 60, then 0, and returns 60. An error after some bytes still returns -1.
ssize_t PosixFiles::ReadAt(int fd, void* buffer, size_t size, off_t offset) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::pread(fd, static_cast<char*>(buffer) + done, size - done,
                        offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

ssize_t PosixFiles::WriteAt(int fd, const void* buffer, size_t size, off_t offset) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::pwrite(fd, static_cast<const char*>(buffer) + done, size - done,
                         offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // No progress without an error would repeat forever, so it is reported as a full disk.
    if (n == 0) {
      errno = ENOSPC;
      return -1;
    }
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

int PosixFiles::Truncate(int fd, off_t length) {
  int result;
  do {
    result = ::ftruncate(fd, length);
  } while (result < 0 && errno == EINTR);
  return result;
}

// Not repeated on EINTR: Linux has already released the descriptor by then, and its number may
// belong to another open file.
int PosixFiles::Close(int fd) { return ::close(fd); }

off_t PosixFiles::Size(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return -1;
  return st.st_size;
}

int PosixFiles::Unlink(const std::string& path) { return ::unlink(path.c_str()); }

int PosixFiles::Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str());
}

int PosixFiles::List(const std::string& directory, std::vector<DirectoryEntry>& entries) {
  entries.clear();
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return -1;
  int dfd = ::dirfd(dir);
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    DirectoryEntry entry{name};
    // A symbolic link has a type of its own here, so both flags stay false even when it points at
    // a file or folder.
    if (e->d_type != DT_UNKNOWN) {
      entry.is_regular = e->d_type == DT_REG;
      entry.is_directory = e->d_type == DT_DIR;
    } else {
      // Some file systems do not say; ask, without following a link.
      struct stat st {};
      // If this fails, the entry is still listed, with both flags false.
      if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        entry.is_regular = S_ISREG(st.st_mode);
        entry.is_directory = S_ISDIR(st.st_mode);
      }
    }
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  return 0;
}

int PosixFiles::Exists(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return 1;
  // ENOTDIR means a file stands where the path needs a folder, so nothing can exist below it.
  return (errno == ENOENT || errno == ENOTDIR) ? 0 : -1;
}

int PosixFiles::IsDirectory(const std::string& path) {
  struct stat st {};
  // Unlike Exists, this follows a final link: a link to a folder gives 1, a link to nothing 0.
  if (::stat(path.c_str(), &st) != 0) return (errno == ENOENT || errno == ENOTDIR) ? 0 : -1;
  return S_ISDIR(st.st_mode) ? 1 : 0;
}

// The process's umask takes its bits away from these permissions.
int PosixFiles::MakeDirectory(const std::string& path) { return ::mkdir(path.c_str(), 0777); }

int PosixFiles::RemoveDirectory(const std::string& path) { return ::rmdir(path.c_str()); }

namespace {

FileStatus StatusFrom(const struct stat& st) {
  FileStatus status;
  status.is_regular = S_ISREG(st.st_mode);
  status.is_directory = S_ISDIR(st.st_mode);
  status.is_link = S_ISLNK(st.st_mode);
  // The mask drops the file type bits, which the three flags above already carry.
  status.mode = st.st_mode & 07777;
  status.owner = st.st_uid;
  status.group = st.st_gid;
  status.size = st.st_size;
  // Linux counts st_blocks in 512-byte units whatever the file system's block size, so 8 blocks
  // are 4096 bytes.
  status.allocated = static_cast<off_t>(st.st_blocks) * 512;
  status.device = st.st_dev;
  status.inode = st.st_ino;
  // Widened before multiplying; 2 s and 5 ns become 2000000005.
  status.modified_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  status.changed_ns = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
  return status;
}

}  // namespace

int PosixFiles::StatusOf(const std::string& path, bool follow_links, FileStatus& status) {
  struct stat st {};
  int result = follow_links ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  // On failure the caller's `status` keeps its old contents.
  if (result != 0) return -1;
  status = StatusFrom(st);
  return 0;
}

int PosixFiles::StatusOfOpen(int fd, FileStatus& status) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return -1;
  status = StatusFrom(st);
  return 0;
}

int PosixFiles::ReadLink(const std::string& path, std::string& target) {
  std::string buffer(256, '\0');
  while (true) {
    ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0) return -1;
    // readlink cuts a long target without an error and adds no terminator, so a full buffer may
    // hold only part. A 256-byte target fills the first buffer and is read again with 512.
    if (static_cast<size_t>(n) < buffer.size()) {
      target.assign(buffer.data(), static_cast<size_t>(n));
      return 0;
    }
    buffer.resize(buffer.size() * 2);
  }
}

int PosixFiles::Sync(int fd) {
  int result;
  do {
    result = ::fsync(fd);
  } while (result < 0 && errno == EINTR);
  return result;
}

namespace {

// One call to the caller: the open and the flush inside it are not its own calls.
int FlushThroughOpen(const std::string& path, int open_flags, int (*flush)(int)) {
  int fd;
  do {
    fd = ::open(path.c_str(), open_flags | O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  int result;
  do {
    result = flush(fd);
  } while (result < 0 && errno == EINTR);
  // The close may change errno, so the flush's own error is put back after it.
  int e = errno;
  ::close(fd);
  errno = e;
  return result;
}

}  // namespace

int PosixFiles::SyncFolder(const std::string& path) {
  // O_DIRECTORY makes the open fail with ENOTDIR when the path is not a folder.
  return FlushThroughOpen(path, O_DIRECTORY, ::fsync);
}

int PosixFiles::SyncFileSystem(const std::string& path) {
  // syncfs accepts any descriptor on the file system, so the path may name a file or a folder.
  return FlushThroughOpen(path, 0, ::syncfs);
}

int PosixFiles::ChangeOwner(int fd, uid_t owner, gid_t group) {
  return ::fchown(fd, owner, group);
}

int PosixFiles::ChangeMode(int fd, mode_t mode) { return ::fchmod(fd, mode); }

// Moves the descriptor's file position, which ReadAt and WriteAt do not use since they pass their
// own offsets.
off_t PosixFiles::NextData(int fd, off_t offset) { return ::lseek(fd, offset, SEEK_DATA); }

off_t PosixFiles::NextHole(int fd, off_t offset) { return ::lseek(fd, offset, SEEK_HOLE); }

}  // namespace trov

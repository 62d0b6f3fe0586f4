/*
 * Carries out file calls by turning a path into a held folder's descriptor and a last name, then
 * making the kernel call on that pair. Calls on an open descriptor go straight to the kernel, some
 * of them repeated when a signal interrupts. A rename or a folder's removal also drops held
 * descriptors, which would otherwise go on answering for the old name. Failures travel as -1 with
 * errno, so cleanup on the way out must leave errno alone.
 */
#include "platform/files/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace trov {

// Opens nothing yet: a root that cannot be opened shows only when a later call walks from it.
void PosixFiles::HoldFolder(const std::string& root) { held_.AddRoot(root); }

namespace {

// The guard every open of a file passes: a regular file, and one written
// through a second name only when it is this process's own.
int GuardOpened(int fd, int flags) {
  // A failed open passes through with its errno untouched.
  if (fd < 0 || (flags & (O_DIRECTORY | O_PATH))) return fd;
  struct stat st {};
  // Asks the descriptor, not the name, so the answer is about the very file that was opened.
  if (::fstat(fd, &st) != 0) {
    CloseKeepingErrno(fd);
    return -1;
  }
  int refusal = 0;
  // A file with two names owned by another account opens with O_RDONLY, but O_RDWR gives EPERM,
  // even when the process runs as root.
  bool written_through_another_name =
      (flags & O_ACCMODE) != O_RDONLY && st.st_nlink > 1 && st.st_uid != ::geteuid();
  if (S_ISDIR(st.st_mode)) {
    refusal = EISDIR;
  } else if (!S_ISREG(st.st_mode) || written_through_another_name) {
    refusal = EPERM;
  }
  if (refusal == 0) return fd;
  ::close(fd);
  // Set after the close, which could overwrite it.
  errno = refusal;
  return -1;
}

// A real descriptor of a held folder, for listing or flushing it.
int ReadableFolder(int held) { return ::openat(held, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

}  // namespace

int PosixFiles::Open(const std::string& path, int flags, mode_t mode) {
  if (flags & O_DIRECTORY) {
    int folder;
    if (held_.Folder(path, folder) != 0) return -1;
    // The caller closes what it gets, so it needs a descriptor of its own; the held one belongs to
    // held_.
    return ReadableFolder(folder);
  }
  HeldFolders::Place place;
  if (held_.Locate(path, place) != 0) return -1;
  return GuardOpened(OpenFileAt(place.folder, place.name, flags, mode), flags);
}

ssize_t PosixFiles::ReadAt(int fd, void* buffer, size_t size, off_t offset) {
  size_t done = 0;
  // A short count means the end of the file was reached: 8 bytes asked at offset 6 of a 10-byte
  // file give 4, then 0, and 4 is returned.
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
    // No progress without an error would loop forever, so it is reported as a full disk.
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

int PosixFiles::Close(int fd) { return ::close(fd); }

off_t PosixFiles::Size(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return -1;
  return st.st_size;
}

int PosixFiles::Unlink(const std::string& path) {
  HeldFolders::Place place;
  if (held_.Locate(path, place) != 0) return -1;
  // Without AT_REMOVEDIR this removes no folder, and a final symbolic link goes itself, not its
  // target.
  return ::unlinkat(place.folder, place.name.c_str(), 0);
}

int PosixFiles::Rename(const std::string& from, const std::string& to) {
  HeldFolders::Place a, b;
  if (held_.Locate(from, a) != 0 || held_.Locate(to, b) != 0) return -1;
  int result = ::renameat(a.folder, a.name.c_str(), b.folder, b.name.c_str());
  // What was held under either name no longer matches it, folders below included. After a failed
  // rename both names still stand, so nothing is dropped.
  if (result == 0) {
    held_.Forget(from);
    held_.Forget(to);
  }
  return result;
}

int PosixFiles::List(const std::string& directory, std::vector<DirectoryEntry>& entries) {
  entries.clear();
  int folder;
  if (held_.Folder(directory, folder) != 0) return -1;
  // The held descriptor may be an O_PATH one, which cannot be listed, and closedir closes the one
  // it was given.
  int fd = ReadableFolder(folder);
  if (fd < 0) return -1;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    CloseKeepingErrno(fd);
    return -1;
  }
  int dfd = ::dirfd(dir);
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    DirectoryEntry entry{name};
    if (e->d_type != DT_UNKNOWN) {
      entry.is_regular = e->d_type == DT_REG;
      entry.is_directory = e->d_type == DT_DIR;
      entry.is_link = e->d_type == DT_LNK;
    } else {
      // Some file systems do not say; ask, without following a link.
      struct stat st {};
      // When even this fails, the entry is still listed, with all three kinds false.
      if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        entry.is_regular = S_ISREG(st.st_mode);
        entry.is_directory = S_ISDIR(st.st_mode);
        entry.is_link = S_ISLNK(st.st_mode);
      }
    }
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  return 0;
}

int PosixFiles::Exists(const std::string& path) {
  if (held_.HeldAt(path) >= 0) return 1;
  HeldFolders::Place place;
  struct stat st {};
  if (held_.Locate(path, place) == 0 &&
      ::fstatat(place.folder, place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    return 1;
  }
  // errno is from whichever step failed. A name below something that is no folder (ENOTDIR) counts
  // as absent, while EACCES, for one, is a failure.
  return (errno == ENOENT || errno == ENOTDIR) ? 0 : -1;
}

int PosixFiles::IsDirectory(const std::string& path) {
  if (held_.HeldAt(path) >= 0) return 1;
  HeldFolders::Place place;
  struct stat st {};
  // Unlike Exists, this follows a final link: a dangling one gives 0 here but 1 there, and one the
  // link rule refuses gives -1.
  if (held_.Locate(path, place) != 0 || StatusAt(place.folder, place.name, true, st) != 0) {
    return (errno == ENOENT || errno == ENOTDIR) ? 0 : -1;
  }
  return S_ISDIR(st.st_mode) ? 1 : 0;
}

int PosixFiles::MakeDirectory(const std::string& path) {
  HeldFolders::Place place;
  if (held_.Locate(path, place) != 0) return -1;
  return ::mkdirat(place.folder, place.name.c_str(), 0777);
}

int PosixFiles::RemoveDirectory(const std::string& path) {
  HeldFolders::Place place;
  if (held_.Locate(path, place) != 0) return -1;
  // Drops only the folder and those below it, so place.folder, its parent, stays open for the call
  // that follows.
  held_.Forget(path);
  return ::unlinkat(place.folder, place.name.c_str(), AT_REMOVEDIR);
}

namespace {

FileStatus StatusFrom(const struct stat& st) {
  FileStatus status;
  status.is_regular = S_ISREG(st.st_mode);
  status.is_directory = S_ISDIR(st.st_mode);
  status.is_link = S_ISLNK(st.st_mode);
  // Cuts off the file type bits: 0100644 becomes 0644.
  status.mode = st.st_mode & 07777;
  status.owner = st.st_uid;
  status.group = st.st_gid;
  status.size = st.st_size;
  // st_blocks counts units of 512 bytes whatever the file system's block size: 8 of them are 4096
  // bytes.
  status.allocated = static_cast<off_t>(st.st_blocks) * 512;
  status.device = st.st_dev;
  status.inode = st.st_ino;
  // Seconds are widened before multiplying: 2 s and 5 ns make 2000000005.
  status.modified_ns =
      static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  status.changed_ns = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
  return status;
}

}  // namespace

int PosixFiles::StatusOf(const std::string& path, bool follow_links, FileStatus& status) {
  struct stat st {};
  // A folder once walked to is the one its name stands for.
  if (held_.HeldAt(path, &st) >= 0) {
    status = StatusFrom(st);
    return 0;
  }
  HeldFolders::Place place;
  if (held_.Locate(path, place) != 0) return -1;
  if (StatusAt(place.folder, place.name, follow_links, st) != 0) return -1;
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
  HeldFolders::Place place;
  if (held_.Locate(path, place) != 0) return -1;
  std::string buffer(256, '\0');
  while (true) {
    ssize_t n = ::readlinkat(place.folder, place.name.c_str(), buffer.data(), buffer.size());
    if (n < 0) return -1;
    // readlinkat cuts a long target silently, so a full buffer may hold only part of it. A
    // 300-byte target fills 256, then fits in 512.
    if (static_cast<size_t>(n) < buffer.size()) {
      target.assign(buffer.data(), static_cast<size_t>(n));
      return 0;
    }
    buffer.resize(buffer.size() * 2);
  }
}

namespace {

int Retried(int fd, int (*flush)(int)) {
  int result;
  do {
    result = flush(fd);
  } while (result < 0 && errno == EINTR);
  return result;
}

// Flushes through a descriptor opened for it, and closes it.
int Flush(int fd, int (*flush)(int)) {
  // Lets callers pass an open's result unchecked; the open's errno is still in place.
  if (fd < 0) return -1;
  int result = Retried(fd, flush);
  // SyncFolder decides by the flush's errno, which a plain close could replace.
  CloseKeepingErrno(fd);
  return result;
}

}  // namespace

int PosixFiles::Sync(int fd) { return Retried(fd, ::fsync); }

int PosixFiles::SyncData(int fd) { return Retried(fd, ::fdatasync); }

// One call to the caller: the open and the flush inside it are not its own calls.
int PosixFiles::SyncFolder(const std::string& path) {
  int folder;
  if (held_.Folder(path, folder) != 0) return -1;
  if (Flush(ReadableFolder(folder), ::fsync) == 0) return 0;
  // Some file systems cannot flush a folder (EINVAL), and on a read-only one
  // there is nothing to flush (EROFS): neither is a reason to stop.
  return errno == EINVAL || errno == EROFS ? 0 : -1;
}

int PosixFiles::SyncFileSystem(const std::string& path) {
  // The last name itself is not looked up, so it may be a file or not exist yet.
  HeldFolders::Place place;
  if (held_.Locate(path, place) != 0) return -1;
  // Any file of the file system will do: the folder the name lies in.
  return Flush(ReadableFolder(place.folder), ::syncfs);
}

// Changing the owner can clear the set-user-id and set-group-id bits, so a mode that has them must
// be set afterwards.
int PosixFiles::ChangeOwner(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }

int PosixFiles::ChangeMode(int fd, mode_t mode) { return ::fchmod(fd, mode); }

// Both lseek calls move the descriptor's file position; ReadAt and WriteAt pass their own offsets
// and do not notice.
off_t PosixFiles::NextData(int fd, off_t offset) { return ::lseek(fd, offset, SEEK_DATA); }

off_t PosixFiles::NextHole(int fd, off_t offset) { return ::lseek(fd, offset, SEEK_HOLE); }

}  // namespace trov

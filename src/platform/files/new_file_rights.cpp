#include "platform/files/new_file_rights.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/failure.h"

namespace trov {

FolderRights RightsOfFolder(HostFiles& host, const std::string& folder) {
  FileStatus status;
  if (host.StatusOf(folder, true, status) != 0) RaiseErrno(errno, true, false, "folder " + folder);
  if (!status.is_directory) {
    Raise(error_code::kPathFileAccessError, "folder " + folder + ": not a folder");
  }
  return {static_cast<mode_t>(status.mode & (S_ISGID | 0777)), status.group};
}

mode_t NewFileMode(const FolderRights& folder, mode_t at_most) {
  return folder.mode & 0666 & at_most;
}

mode_t NewFolderMode(const FolderRights& folder) { return folder.mode & (S_ISGID | 0777); }

void SettleNewFile(HostFiles& host, int fd, const FolderRights& folder, mode_t mode,
                   const std::string& what) {
  if (folder.mode & S_ISGID) {
    // The kernel gives the folder's group unless the file system was
    // mounted to do otherwise.
    FileStatus made;
    if (host.StatusOfOpen(fd, made) != 0) RaiseErrno(errno, false, false, what);
    if (made.group != folder.group &&
        host.ChangeOwner(fd, static_cast<uid_t>(-1), folder.group) != 0) {
      RaiseErrno(errno, false, false, "group of " + what);
    }
  }
  // After the group: a change of group may clear the set-group-id bit.
  if (host.ChangeMode(fd, mode) == 0) return;
  // The owner of a file may always change its mode, except on a file system
  // that keeps none (FAT, some network shares), which gives every file the
  // same bits anyway.
  if (errno == EPERM || errno == EOPNOTSUPP) return;
  RaiseErrno(errno, false, false, "mode of " + what);
}

}  // namespace trov

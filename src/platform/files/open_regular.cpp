/*
 * Opens a file without waiting and then checks the descriptor, not the path, so a name that
 * changes hands in between cannot alter what was checked.
 */
#include "platform/files/open_regular.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/failure.h"

namespace trov {

int OpenRegular(HostFiles& host, const std::string& host_path, int flags, const std::string& what,
                FileStatus& opened, bool parent_missing) {
  int fd = host.Open(host_path, flags | O_NONBLOCK, 0);
  if (fd < 0) RaiseErrno(errno, true, parent_missing, what);
  ProveRegular(host, fd, what, opened);
  return fd;
}

void ProveRegular(HostFiles& host, int fd, const std::string& what, FileStatus& opened) {
  if (host.StatusOfOpen(fd, opened) != 0) {
    // Kept because closing may overwrite errno before the failure is raised.
    int e = errno;
    host.Close(fd);
    RaiseErrno(e, true, false, what);
  }
  if (!opened.is_regular) {
    host.Close(fd);
    Raise(error_code::kPathFileAccessError, what + ": not a regular file");
  }
}

}  // namespace trov

/*
 * Copies files named the DOS way to a DOS name, a host path or a whole folder. All three entry
 * points end in CopyDosFileToHostPath, which reads through a SourceFile and writes through a
 * WholeFileReplacement, committing only after the source was read to its end. Errors leave as
 * Failures.
 */
#include "platform/file_copy.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_names.h"
#include "platform/failure.h"
#include "platform/whole_file.h"

namespace trov {
namespace {

[[noreturn]] void RaiseHost(int e, bool opening, bool parent_missing, const std::string& what) {
  Raise(ErrorCodeForErrno(e, opening, parent_missing), what + ": " + std::strerror(e));
}

// The source, open for reading; closed however the copy ends.
class SourceFile {
 public:
  SourceFile(HostFiles& host, std::string_view from_dos, const ResolvedName& from) : host_(host) {
    const std::string what = "copy " + std::string(from_dos);
    FileStatus status;
    if (host_.StatusOf(from.host_path, true, status) == 0 && !status.is_regular) {
      // A pipe would never end and a folder has no bytes to copy.
      Raise(error_code::kPathFileAccessError, what + ": not a regular file");
    }
    // Opening a pipe that has no writer would block; O_NONBLOCK prevents that if the path has
    // become one since the check above.
    fd_ = host_.Open(from.host_path, O_RDONLY | O_NONBLOCK, 0);
    if (fd_ < 0) RaiseHost(errno, true, from.parent_missing, what);
    FileStatus opened;
    // Asks about the opened file itself, since the path may have changed after the first check.
    if (host_.StatusOfOpen(fd_, opened) != 0) {
      int e = errno;
      // The destructor does not run when the constructor throws, so the descriptor is closed by
      // hand here.
      host_.Close(fd_);
      RaiseHost(e, true, false, what);
    }
    if (!opened.is_regular) {
      host_.Close(fd_);
      Raise(error_code::kPathFileAccessError, what + ": not a regular file");
    }
    // Keeps the permission bits only; set-user-ID, set-group-ID and sticky are dropped.
    mode_ = opened.mode & 0777;
  }
  ~SourceFile() { host_.Close(fd_); }
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;
  int fd() const { return fd_; }
  mode_t mode() const { return mode_; }

 private:
  HostFiles& host_;
  int fd_ = -1;
  mode_t mode_ = 0;
};

}  // namespace

void CopyDosFile(Files& files, std::string_view from_dos, std::string_view to_dos) {
  ResolvedName to = ResolveDosName(files.host(), files.root(), to_dos);
  if (to.parent_missing) Raise(error_code::kPathNotFound, "copy to " + std::string(to_dos));
  CopyDosFileToHostPath(files, from_dos, to.host_path);
}

void CopyDosFileToHostPath(Files& files, std::string_view from_dos, const std::string& to_path) {
  HostFiles& host = files.host();
  ResolvedName from = ResolveDosName(host, files.root(), from_dos);
  // Refuses to replace a file that the program itself has open.
  if (files.IsOpenHostPath(to_path)) Raise(error_code::kFileAlreadyOpen, "copy to " + to_path);
  SourceFile in(host, from_dos, from);
  // A new copy, such as a backup, is no more open to others than its source.
  WholeFileReplacement out(host, to_path, in.mode());
  std::vector<char> buffer(65536);
  off_t offset = 0;
  while (true) {
    ssize_t n = host.ReadAt(in.fd(), buffer.data(), buffer.size(), offset);
    if (n < 0) RaiseHost(errno, false, false, "copy " + std::string(from_dos));
    // An empty source ends here at once and is committed as an empty target.
    if (n == 0) break;
    out.Write(std::string_view(buffer.data(), static_cast<size_t>(n)));
    offset += n;
  }
  out.Commit();
}

void CopyFilesIntoFolder(Files& files, std::string_view from_folder,
                         const std::vector<std::string>& names, std::string_view to_folder) {
  const std::string to_path = files.HostPath(to_folder);
  for (const std::string& name : names) {
    // The source is a DOS name and takes a backslash, the target a host path and takes a slash. A
    // Failure stops the loop, leaving the files already copied in place.
    std::string from = from_folder.empty() ? name : std::string(from_folder) + "\\" + name;
    CopyDosFileToHostPath(files, from, to_path + "/" + name);
  }
}

}  // namespace trov

#include "platform/files/file_copy.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/files/dos_names.h"
#include "platform/files/folder_files.h"
#include "platform/files/new_file_rights.h"
#include "platform/files/open_regular.h"

namespace trov {
namespace {

// The source, open for reading; closed however the copy ends.
class SourceFile {
 public:
  // `listed_regular`: a folder listing has just said the name is a regular
  // file, so the look before opening is spared; the look after still refuses
  // anything else. A link is followed by the file layer's rule (only the
  // runner's and root's), or not at all where `links` says so.
  enum class Links { kByRule, kRefused };
  SourceFile(HostFiles& host, std::string_view from_dos, const ResolvedName& from,
             bool listed_regular = false, Links links = Links::kByRule)
      : host_(host) {
    const std::string what = "copy " + std::string(from_dos);
    FileStatus status;
    bool follow = links == Links::kByRule;
    if (!listed_regular && host_.StatusOf(from.host_path, follow, status) == 0 &&
        !status.is_regular) {
      // A pipe would never end and a folder has no bytes to copy.
      Raise(error_code::kPathFileAccessError, what + ": not a regular file");
    }
    FileStatus opened;
    fd_ = OpenRegular(host_, from.host_path, O_RDONLY | (follow ? 0 : O_NOFOLLOW), what, opened,
                      from.parent_missing);
    mode_ = opened.mode & 0777;
    has_holes_ = opened.allocated < opened.size;
    size_ = opened.size;
  }
  ~SourceFile() { host_.Close(fd_); }
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;
  int fd() const { return fd_; }
  mode_t mode() const { return mode_; }
  // Whether the disk held less than its length when it was opened.
  bool has_holes() const { return has_holes_; }
  off_t size() const { return size_; }

 private:
  HostFiles& host_;
  int fd_ = -1;
  mode_t mode_ = 0;
  bool has_holes_ = true;
  off_t size_ = 0;
};

constexpr size_t kCopyChunk = 65536;

// A file made new under its final name, in a folder nobody takes for
// finished until it is renamed: no fresh name, no flush of its own.
class NewFile {
 public:
  NewFile(HostFiles& host, const std::string& path, const FolderRights& folder, mode_t at_most)
      : host_(host), path_(path) {
    mode_t mode = NewFileMode(folder, at_most);
    fd_ = host_.Open(path_, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
    if (fd_ < 0) RaiseErrno(errno, true, false, "copy to " + path_);
    writer_ = std::make_unique<FreshFileWriter>(host_, fd_, "copy to " + path_);
    SettleNewFile(host_, fd_, folder, mode, path_);
  }
  ~NewFile() {
    if (fd_ >= 0) host_.Close(fd_);
  }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  FreshFileWriter& writer() { return *writer_; }
  void Close() {
    writer_->Finish();
    int fd = fd_;
    fd_ = -1;
    if (host_.Close(fd) != 0) RaiseErrno(errno, false, false, "close " + path_);
  }

 private:
  HostFiles& host_;
  std::string path_;
  int fd_ = -1;
  std::unique_ptr<FreshFileWriter> writer_;
};

// Bytes `from` to `to` of the source, or to its end if that comes first;
// where the copy has got to.
off_t CopyRun(HostFiles& host, int in_fd, FreshFileWriter& out, std::vector<char>& buffer,
              off_t from, off_t to, std::string_view from_dos) {
  off_t offset = from;
  while (offset < to) {
    size_t want =
        static_cast<size_t>(std::min<off_t>(to - offset, static_cast<off_t>(buffer.size())));
    ssize_t n = host.ReadAt(in_fd, buffer.data(), want, offset);
    if (n < 0) RaiseErrno(errno, false, false, "copy " + std::string(from_dos));
    if (n == 0) break;
    out.Write(std::string_view(buffer.data(), static_cast<size_t>(n)));
    offset += n;
    // A regular file reads short only at its end.
    if (static_cast<size_t>(n) < want) break;
  }
  return offset;
}

// Copies only where the source holds data, so a sparse file stays sparse:
// a hole becomes a hole of the copy, not zeros on the disk.
void CopyData(HostFiles& host, const SourceFile& in, FreshFileWriter& out,
              std::string_view from_dos) {
  constexpr off_t kToTheEnd = std::numeric_limits<off_t>::max();
  const int in_fd = in.fd();
  std::vector<char> buffer(kCopyChunk);
  if (!in.has_holes()) {
    // Every byte is on the disk: nothing to ask about holes. The length it
    // had when opened is copied, as the holes' answers would have given it.
    CopyRun(host, in_fd, out, buffer, 0, in.size(), from_dos);
    return;
  }
  off_t copied = 0;
  while (true) {
    off_t data = host.NextData(in_fd, copied);
    if (data < 0 && errno == ENXIO) break;  // nothing but a hole to the end
    off_t hole = data < 0 ? -1 : host.NextHole(in_fd, data);
    if (data < 0 || hole < 0) {
      // A file system that cannot say where its holes are: all of it is data.
      CopyRun(host, in_fd, out, buffer, copied, kToTheEnd, from_dos);
      return;
    }
    out.LeaveHole(data - copied);
    off_t end = CopyRun(host, in_fd, out, buffer, data, hole, from_dos);
    copied = end;
    if (end < hole) return;  // the file grew shorter while it was copied
  }
  // The hole at the end, to the length the source has now.
  off_t length = host.Size(in_fd);
  if (length < 0) RaiseErrno(errno, false, false, "copy " + std::string(from_dos));
  if (length > copied) out.LeaveHole(length - copied);
}

}  // namespace

void CopyDosFile(Files& files, std::string_view from_dos, std::string_view to_dos) {
  ResolvedName to = files.Resolve(to_dos);
  if (to.parent_missing) Raise(error_code::kPathNotFound, "copy to " + std::string(to_dos));
  CopyDosFileToHostPath(files, from_dos, to.host_path);
}

void CopyDosFileToHostPath(Files& files, std::string_view from_dos, const std::string& to_path) {
  HostFiles& host = files.host();
  ResolvedName from = files.Resolve(from_dos);
  if (files.IsOpenHostPath(to_path)) Raise(error_code::kFileAlreadyOpen, "copy to " + to_path);
  SourceFile in(host, from_dos, from);
  FolderChange change(files.names(), host, FolderOfPath(to_path));
  // A new copy, such as a backup, is no more open to others than its source.
  WholeFileReplacement out(host, to_path, in.mode());
  CopyData(host, in, out.writer(), from_dos);
  out.Commit();
  // Through a link, the file replaced lies elsewhere and the name stays as it was.
  if (out.replaced_path() == to_path) change.Added(NameOfPath(to_path));
}

std::unique_ptr<WholeFileReplacement> StageCopy(Files& files, std::string_view from_dos,
                                                const std::string& to_path, LinkAtName links) {
  HostFiles& host = files.host();
  // What it copies from is a backup's, which holds no links.
  SourceFile in(host, from_dos, files.Resolve(from_dos), false, SourceFile::Links::kRefused);
  auto out = std::make_unique<WholeFileReplacement>(host, to_path, in.mode(), links);
  CopyData(host, in, out->writer(), from_dos);
  return out;
}

void CopyFilesIntoNewFolder(Files& files, std::string_view from_folder,
                            const std::vector<std::string>& names, std::string_view to_folder) {
  HostFiles& host = files.host();
  const std::string from_path = from_folder.empty() ? files.root() : files.HostPath(from_folder);
  const std::string to_path = files.HostPath(to_folder);
  const FolderRights rights = RightsOfFolder(host, to_path);
  FolderChange change(files.names(), host, to_path);
  for (const std::string& name : names) {
    std::string from = from_folder.empty() ? name : std::string(from_folder) + "\\" + name;
    SourceFile in(host, from, ResolvedName{from_path + "/" + name, false}, true);
    // No more open than its source, so private mail stays private.
    NewFile out(host, to_path + "/" + name, rights, in.mode());
    CopyData(host, in, out.writer(), from);
    out.Close();
    change.Added(name);
  }
}

void WriteCopyIntoNewFolder(Files& files, std::string_view like_dos, std::string_view bytes,
                            std::string_view to_folder, const std::string& name) {
  HostFiles& host = files.host();
  const std::string what = "copy " + std::string(like_dos);
  FileStatus like;
  if (host.StatusOf(files.Resolve(like_dos).host_path, true, like) != 0) {
    RaiseErrno(errno, true, false, what);
  }
  if (!like.is_regular) Raise(error_code::kPathFileAccessError, what + ": not a regular file");
  const std::string to_path = files.HostPath(to_folder);
  FolderChange change(files.names(), host, to_path);
  NewFile out(host, to_path + "/" + name, RightsOfFolder(host, to_path), like.mode & 0777);
  out.writer().Write(bytes);
  out.Close();
  change.Added(name);
}

void FlushNewFolders(Files& files, const std::vector<std::string>& folders) {
  if (folders.empty()) return;
  const std::string path = files.HostPath(folders.front());
  if (files.host().SyncFileSystem(path) != 0) RaiseErrno(errno, false, false, "flush " + path);
  for (const std::string& folder : folders) SyncFolder(files, folder);
}

}  // namespace trov

#include "platform/files/whole_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/failure.h"
#include "platform/files/dos_names.h"
#include "platform/files/new_file_rights.h"

namespace trov {
namespace {

struct FileToReplace {
  std::string path;
  bool exists = false;
  FileStatus status;
};

// Follows the links from `path` to the file they end at.
FileToReplace FollowLinks(HostFiles& host, std::string path) {
  constexpr int kMaxLinks = 40;  // as the kernel allows
  bool through_link = false;
  for (int links = 0;; ++links) {
    FileToReplace file{path, false, {}};
    if (host.StatusOf(path, false, file.status) != 0) {
      int e = errno;
      if (e != ENOENT) RaiseErrno(e, true, false, path);
      // Creating the file a link points at would write wherever the link leads.
      if (through_link) Raise(error_code::kPathFileAccessError, path + ": a link to nothing");
      return file;
    }
    if (!file.status.is_link) {
      if (!file.status.is_regular) {
        Raise(error_code::kPathFileAccessError, path + ": not a regular file");
      }
      file.exists = true;
      return file;
    }
    if (!MayFollowLinkOf(file.status.owner)) {
      Raise(error_code::kPathFileAccessError, path + ": " + kForeignLink);
    }
    if (links == kMaxLinks) RaiseErrno(ELOOP, true, false, path);
    std::string target;
    if (host.ReadLink(path, target) != 0) RaiseErrno(errno, true, false, path);
    if (target.empty()) RaiseErrno(ENOENT, true, false, path);
    path = target[0] == '/' ? target : FolderOfPath(path) + "/" + target;
    through_link = true;
  }
}

// The name itself when it is a link, which is then replaced as if nothing were there.
FileToReplace TheNameItself(HostFiles& host, const std::string& path) {
  FileToReplace file{path, false, {}};
  if (host.StatusOf(path, false, file.status) != 0) {
    if (errno != ENOENT) RaiseErrno(errno, true, false, path);
    return file;
  }
  if (file.status.is_link) return file;
  if (!file.status.is_regular)
    Raise(error_code::kPathFileAccessError, path + ": not a regular file");
  file.exists = true;
  return file;
}

constexpr size_t kWordLength = 12;

// Twelve letters and digits nobody can foretell.
std::string UnforeseeableWord() {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[kWordLength] = {};
  if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    // Without the kernel's source, the time and the process still differ
    // from one run to the next; the exclusive create guards the rest.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long mix = static_cast<unsigned long long>(now.tv_nsec) ^
                             (static_cast<unsigned long long>(now.tv_sec) << 20) ^
                             (static_cast<unsigned long long>(getpid()) << 40);
    for (unsigned char& byte : random) {
      mix = mix * 6364136223846793005ULL + 1442695040888963407ULL;
      byte = static_cast<unsigned char>(mix >> 56);
    }
  }
  std::string word;
  for (unsigned char byte : random) word += kAlphabet[byte % (sizeof kAlphabet - 1)];
  return word;
}

}  // namespace

bool IsFreshFileName(std::string_view name) {
  constexpr size_t suffix = sizeof kFreshFileSuffix - 1;
  if (name.size() < 1 + 1 + kWordLength + suffix || !name.ends_with(kFreshFileSuffix)) return false;
  std::string_view word = name.substr(name.size() - suffix - kWordLength, kWordLength);
  if (name[name.size() - suffix - kWordLength - 1] != '.') return false;
  for (char c : word) {
    bool alphanumeric = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!alphanumeric) return false;
  }
  return true;
}

WholeFileReplacement::WholeFileReplacement(HostFiles& host, const std::string& host_path,
                                           mode_t new_file_mode, LinkAtName links)
    : host_(host) {
  FileToReplace old_file = links == LinkAtName::kFollow ? FollowLinks(host_, host_path)
                                                        : TheNameItself(host_, host_path);
  replaced_path_ = old_file.path;
  folder_ = FolderOfPath(replaced_path_);
  std::string base = replaced_path_.substr(replaced_path_.rfind('/') + 1);
  // Private until it carries the old file's group and mode.
  FolderRights rights;
  mode_t first_mode = 0600;
  if (!old_file.exists) {
    rights = RightsOfFolder(host_, folder_);
    first_mode = NewFileMode(rights, new_file_mode);
  }
  constexpr int kAttempts = 16;
  for (int attempt = 1; fd_ < 0; ++attempt) {
    fresh_path_ = folder_ + "/" + base + "." + UnforeseeableWord() + kFreshFileSuffix;
    fd_ = host_.Open(fresh_path_, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, first_mode);
    if (fd_ < 0 && (errno != EEXIST || attempt == kAttempts)) {
      int e = errno;
      fresh_path_.clear();
      RaiseErrno(e, true, false, "copy to " + host_path);
    }
  }
  writer_ = std::make_unique<FreshFileWriter>(host_, fd_, "copy to " + replaced_path_);
  try {
    if (old_file.exists) {
      TakeOverAttributes(old_file.status);
    } else {
      SettleNewFile(host_, fd_, rights, first_mode, replaced_path_);
    }
  } catch (...) {
    Discard();
    throw;
  }
}

void WholeFileReplacement::TakeOverAttributes(const FileStatus& old_file) {
  // Another account's file keeps its group, and its owner where the system
  // lets this account give it away; the mode follows, since a change of
  // owner clears the set-id bits.
  if (host_.ChangeOwner(fd_, old_file.owner, old_file.group) != 0) {
    if (errno != EPERM) RaiseErrno(errno, false, false, "owner of " + replaced_path_);
    if (host_.ChangeOwner(fd_, static_cast<uid_t>(-1), old_file.group) != 0) {
      RaiseErrno(errno, false, false, "group of " + replaced_path_);
    }
  }
  if (host_.ChangeMode(fd_, old_file.mode) != 0) {
    RaiseErrno(errno, false, false, "mode of " + replaced_path_);
  }
}

WholeFileReplacement::~WholeFileReplacement() {
  if (!committed_) Discard();
}

void WholeFileReplacement::Discard() noexcept {
  if (fd_ >= 0) host_.Close(fd_);
  fd_ = -1;
  if (!fresh_path_.empty()) host_.Unlink(fresh_path_);
  fresh_path_.clear();
}

void WholeFileReplacement::Commit() {
  writer_->Finish();
  if (host_.Sync(fd_) != 0) RaiseErrno(errno, false, false, "flush " + fresh_path_);
  int fd = fd_;
  fd_ = -1;
  if (host_.Close(fd) != 0) RaiseErrno(errno, false, false, "close " + fresh_path_);
  if (host_.Rename(fresh_path_, replaced_path_) != 0) {
    RaiseErrno(errno, false, false, "rename to " + replaced_path_);
  }
  committed_ = true;
  // Without this a crash could bring the old name back after the rename.
  if (host_.SyncFolder(folder_) != 0) RaiseErrno(errno, false, false, "flush " + folder_);
}

void ReplaceFileWhole(Files& files, std::string_view dos_name, std::string_view bytes) {
  ResolvedName name = files.Resolve(dos_name);
  if (name.parent_missing) Raise(error_code::kPathNotFound, std::string(dos_name));
  if (files.IsOpenHostPath(name.host_path)) Raise(error_code::kFileAlreadyOpen);
  FolderChange change(files.names(), files.host(), FolderOfPath(name.host_path));
  WholeFileReplacement replacement(files.host(), name.host_path);
  replacement.Write(bytes);
  replacement.Commit();
  // Through a link, the file replaced lies elsewhere and the name stays as it was.
  if (replacement.replaced_path() == name.host_path) change.Added(NameOfPath(name.host_path));
}

}  // namespace trov

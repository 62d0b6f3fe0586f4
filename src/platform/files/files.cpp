/*
 * Keeps a table of numbered open files, each a host descriptor with its mode, record length and
 * path, and turns DOS names into those entries. The public openers lead to one of two paths: Open,
 * which takes the file that exists or makes a missing one, and OpenNew, which deletes what stands
 * under the name and creates it afresh. Both start with CheckNewNumber and Resolve and finish in
 * AdoptDescriptor, which enters the descriptor in the table. Later calls find it there by number
 * through Lookup, until Close or CloseAll takes it out.
 */
#include "platform/files/files.h"

#include <fcntl.h>

#include <cerrno>
#include <optional>

#include "platform/failure.h"
#include "platform/files/dos_names.h"
#include "platform/files/new_file_rights.h"
#include "platform/files/open_regular.h"

namespace trov {

Files::Files(HostFiles& host, std::string root) : host_(host), root_(std::move(root)) {
  host_.HoldFolder(root_);
}

// A failed close goes unreported here, since a destructor must not throw; call CloseAll first
// where the error matters.
Files::~Files() {
  for (auto& [number, file] : open_) host_.Close(file.fd);
}

// The lowest number not in use: with 1 and 3 open it gives 2. Nothing is reserved, so a second
// call before an open gives the same number again.
int Files::FreeFile(std::source_location where) const {
  CallSite site(where);
  for (int n = 1; n <= kMaxFileNumber; ++n) {
    if (!open_.count(n)) return n;
  }
  Raise(error_code::kTooManyFiles);
}

void Files::OpenRandom(int number, std::string_view dos_name, int record_length,
                       std::source_location where) {
  CallSite site(where);
  // Checked ahead of the number and the name, so a bad length is the error reported when several
  // are wrong.
  if (record_length < 1 || record_length > 32767) Raise(error_code::kBadRecordLength);
  Open(number, dos_name, FileMode::kRandom, record_length);
}
int Files::OpenRandomFree(std::string_view dos_name, int record_length,
                          std::source_location where) {
  CallSite site(where);
  int number = FreeFile();
  OpenRandom(number, dos_name, record_length);
  return number;
}
void Files::OpenInput(int number, std::string_view dos_name, std::source_location where) {
  CallSite site(where);
  Open(number, dos_name, FileMode::kInput, 1);
}
void Files::OpenOutput(int number, std::string_view dos_name, std::source_location where) {
  CallSite site(where);
  Open(number, dos_name, FileMode::kOutput, 1);
}
void Files::OpenAppend(int number, std::string_view dos_name, std::source_location where) {
  CallSite site(where);
  Open(number, dos_name, FileMode::kAppend, 1);
}

namespace {

// How an existing file is opened in each mode; creation is left to kCreateFlags. Append does
// without O_APPEND because AdoptDescriptor sets the starting position itself.
int FlagsFor(FileMode mode) {
  switch (mode) {
    case FileMode::kRandom:
      return O_RDWR;
    case FileMode::kInput:
      return O_RDONLY;
    case FileMode::kOutput:
      return O_WRONLY | O_TRUNC;
    case FileMode::kAppend:
      return O_WRONLY;
  }
  return O_RDONLY;
}

// Never blocks on a pipe or a device that slipped in after the name was
// looked at; the descriptor is refused before anything is read or written.
constexpr int kOpenFlags = O_NONBLOCK;
// With O_EXCL the open fails if anything holds the name, even a link, so a descriptor gained this
// way is a file made by this very call. SettleCreated relies on that when it deletes.
constexpr int kCreateFlags = O_CREAT | O_EXCL | O_NOFOLLOW;

}  // namespace

// Runs before the name is looked up, so a refused call leaves the disk untouched. Wildcards are
// caught here because SplitDosName lets them through as ordinary characters.
void Files::CheckNewNumber(int number, std::string_view dos_name) const {
  if (number < 1 || number > kMaxFileNumber) Raise(error_code::kBadFileNameOrNumber);
  if (open_.count(number)) Raise(error_code::kFileAlreadyOpen);
  if (dos_name.find_first_of("*?") != std::string_view::npos) {
    Raise(error_code::kBadFileName, "wildcard in " + std::string(dos_name));
  }
}

void Files::Open(int number, std::string_view dos_name, FileMode mode, int record_length) {
  CheckNewNumber(number, dos_name);
  ResolvedName name = Resolve(dos_name);
  const std::string what(dos_name);
  // A data file may be a link to the file it stands for, which is then the
  // one opened; a file that is missing is made new, and never through a link.
  FileStatus status;
  // Any failure but EPERM counts as absent. Input mode then opens without O_CREAT and reports the
  // host's own error.
  bool present = host_.StatusOf(name.host_path, true, status) == 0;
  if (!present && errno == EPERM)
    Raise(error_code::kPathFileAccessError, what + ": " + kForeignLink);
  if (present && status.is_directory) RaiseErrno(EISDIR, true, false, what);
  if (present && !status.is_regular) {
    Raise(error_code::kPathFileAccessError, what + ": not a regular file");
  }
  int flags = FlagsFor(mode) | kOpenFlags;
  // The first look followed links, so a link whose target is gone also seemed absent. This one
  // looks at the name itself and tells the two apart.
  if (!present && mode != FileMode::kInput) {
    FileStatus link;
    if (host_.StatusOf(name.host_path, false, link) == 0) {
      Raise(error_code::kPathFileAccessError, what + ": a link to nothing");
    }
    flags |= kCreateFlags;
  }
  std::optional<FolderChange> creating;
  std::optional<FolderRights> rights;
  mode_t create_mode = 0;
  if (flags & O_CREAT) {
    // Must come before the rights are read, as there is no folder to read them from.
    if (name.parent_missing) RaiseErrno(ENOENT, true, true, what);
    rights = RightsOfFolder(host_, FolderOfPath(name.host_path));
    create_mode = NewFileMode(*rights);
    creating.emplace(names_, host_, FolderOfPath(name.host_path));
  }
  int fd = host_.Open(name.host_path, flags, create_mode);
  if (fd < 0) RaiseErrno(errno, true, name.parent_missing, what);
  if (rights) SettleCreated(fd, *rights, create_mode, name.host_path, what);
  if (creating) creating->Added(NameOfPath(name.host_path));
  AdoptDescriptor(number, fd, mode, record_length, name.host_path, what);
}

// Only for a descriptor from an exclusive create: on failure the file is deleted by name, which
// would destroy an existing file's data.
void Files::SettleCreated(int fd, const FolderRights& rights, mode_t mode,
                          const std::string& host_path, const std::string& what) {
  try {
    SettleNewFile(host_, fd, rights, mode, what);
  } catch (const Failure&) {
    // The file was made here a moment ago, exclusively: it is ours to take back.
    host_.Close(fd);
    host_.Unlink(host_path);
    throw;
  }
}

void Files::AdoptDescriptor(int number, int fd, FileMode mode, int record_length,
                            const std::string& host_path, const std::string& what) {
  FileStatus opened;
  // Asks the descriptor, not the name, since the name may have come to mean something else between
  // the look and the open.
  ProveRegular(host_, fd, what, opened);
  OpenFile file;
  file.fd = fd;
  file.mode = mode;
  file.record_length = record_length;
  file.host_path = host_path;
  file.dos_name = what;
  // Appending to a file of 120 bytes starts at offset 120.
  if (mode == FileMode::kAppend) file.position = opened.size;
  open_.emplace(number, std::move(file));
}

void Files::OpenNewRandom(int number, std::string_view dos_name, int record_length, mode_t at_most,
                          std::source_location where) {
  CallSite site(where);
  if (record_length < 1 || record_length > 32767) Raise(error_code::kBadRecordLength);
  OpenNew(number, dos_name, FileMode::kRandom, record_length, at_most);
}

void Files::OpenNewOutput(int number, std::string_view dos_name, std::source_location where) {
  CallSite site(where);
  OpenNew(number, dos_name, FileMode::kOutput, 1, 0666);
}

void Files::OpenNew(int number, std::string_view dos_name, FileMode mode, int record_length,
                    mode_t at_most) {
  CheckNewNumber(number, dos_name);
  ResolvedName name = Resolve(dos_name);
  const std::string what(dos_name);
  if (name.parent_missing) Raise(error_code::kPathNotFound, what);
  const FolderRights rights = RightsOfFolder(host_, FolderOfPath(name.host_path));
  const mode_t create_mode = NewFileMode(rights, at_most);
  // Someone may plant a link again between the delete and the create; the
  // exclusive create then fails and the round is tried once more.
  constexpr int kAttempts = 3;
  FolderChange change(names_, host_, FolderOfPath(name.host_path));
  const std::string base = NameOfPath(name.host_path);
  for (int attempt = 1;; ++attempt) {
    FileStatus status;
    // Links are not followed, so a link is itself deleted below and its target keeps its contents.
    if (host_.StatusOf(name.host_path, false, status) == 0) {
      if (status.is_directory) RaiseErrno(EISDIR, true, false, what);
      // Must precede the delete, or an entry in the table would be left holding a file that no
      // longer has a name.
      if (IsOpenPath(name.host_path)) Raise(error_code::kFileAlreadyOpen);
      if (host_.Unlink(name.host_path) != 0) RaiseErrno(errno, true, false, what);
      change.Removed(base);
    }
    int fd = host_.Open(name.host_path, FlagsFor(mode) | kOpenFlags | kCreateFlags, create_mode);
    if (fd >= 0) {
      SettleCreated(fd, rights, create_mode, name.host_path, what);
      change.Added(base);
      AdoptDescriptor(number, fd, mode, record_length, name.host_path, what);
      return;
    }
    // Attempts 1 and 2 go round again on EEXIST; the third raises it, as any other error does at
    // once.
    if (errno != EEXIST || attempt == kAttempts) RaiseErrno(errno, true, false, what);
  }
}

void Files::Close(int number, std::source_location where) {
  CallSite site(where);
  auto it = open_.find(number);
  // Closing a number that is not open does nothing.
  if (it == open_.end()) return;
  int fd = it->second.fd;
  // Erased before the close, so the number is free again even when the close fails.
  open_.erase(it);
  if (host_.Close(fd) != 0) RaiseErrno(errno, false, false, "close");
}

// One failure does not stop the rest from being closed: the first errno is kept and raised once
// the table is empty.
void Files::CloseAll(std::source_location where) {
  CallSite site(where);
  int first_errno = 0;
  for (auto& [number, file] : open_) {
    if (host_.Close(file.fd) != 0 && first_errno == 0) first_errno = errno;
  }
  open_.clear();
  if (first_errno != 0) RaiseErrno(first_errno, false, false, "close");
}

Files::OpenFile& Files::Lookup(int number, FileMode mode_wanted, bool any_text_mode) {
  auto it = open_.find(number);
  if (it == open_.end()) Raise(error_code::kBadFileNameOrNumber);
  FileMode mode = it->second.mode;
  bool ok = mode == mode_wanted;
  // Replaces the test against mode_wanted, which then has no say; output and append pass, input
  // does not.
  if (any_text_mode) ok = mode == FileMode::kOutput || mode == FileMode::kAppend;
  if (!ok) Raise(error_code::kBadFileMode);
  return it->second;
}

const Files::OpenFile& Files::Lookup(int number) const {
  auto it = open_.find(number);
  if (it == open_.end()) Raise(error_code::kBadFileNameOrNumber);
  return it->second;
}

// Read from the open descriptor, so a rename since the open makes no difference. The mask drops
// the file type: 0100640 gives 0640.
mode_t Files::PermissionsOf(int number, std::source_location where) {
  CallSite site(where);
  FileStatus status;
  if (host_.StatusOfOpen(Lookup(number).fd, status) != 0) RaiseErrno(errno, false, false, "status");
  return status.mode & 0777;
}

}  // namespace trov

#include "platform/files/files.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/files/dos_names.h"
#include "platform/failure.h"
#include "platform/files/new_file_rights.h"
#include "platform/files/open_regular.h"
#include "platform/signals.h"

namespace trov {
namespace {

constexpr size_t kReadChunk = 4096;

}  // namespace

Files::Files(HostFiles& host, std::string root) : host_(host), root_(std::move(root)) {
  host_.HoldFolder(root_);
}

Files::~Files() {
  for (auto& [number, file] : open_) host_.Close(file.fd);
}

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

int FlagsFor(FileMode mode) {
  switch (mode) {
    case FileMode::kRandom: return O_RDWR;
    case FileMode::kInput: return O_RDONLY;
    case FileMode::kOutput: return O_WRONLY | O_TRUNC;
    case FileMode::kAppend: return O_WRONLY;
  }
  return O_RDONLY;
}

// Never blocks on a pipe or a device that slipped in after the name was
// looked at; the descriptor is refused before anything is read or written.
constexpr int kOpenFlags = O_NONBLOCK;
constexpr int kCreateFlags = O_CREAT | O_EXCL | O_NOFOLLOW;

}  // namespace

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
  bool present = host_.StatusOf(name.host_path, true, status) == 0;
  if (!present && errno == EPERM) Raise(error_code::kPathFileAccessError, what + ": " + kForeignLink);
  if (present && status.is_directory) RaiseErrno(EISDIR, true, false, what);
  if (present && !status.is_regular) {
    Raise(error_code::kPathFileAccessError, what + ": not a regular file");
  }
  int flags = FlagsFor(mode) | kOpenFlags;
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
  ProveRegular(host_, fd, what, opened);
  OpenFile file;
  file.fd = fd;
  file.mode = mode;
  file.record_length = record_length;
  file.host_path = host_path;
  file.dos_name = what;
  if (mode == FileMode::kAppend) file.position = opened.size;
  open_.emplace(number, std::move(file));
}

void Files::OpenNewRandom(int number, std::string_view dos_name, int record_length,
                          mode_t at_most, std::source_location where) {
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
    if (host_.StatusOf(name.host_path, false, status) == 0) {
      if (status.is_directory) RaiseErrno(EISDIR, true, false, what);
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
    if (errno != EEXIST || attempt == kAttempts) RaiseErrno(errno, true, false, what);
  }
}

void Files::Close(int number, std::source_location where) {
  CallSite site(where);
  auto it = open_.find(number);
  if (it == open_.end()) return;
  int fd = it->second.fd;
  open_.erase(it);
  if (host_.Close(fd) != 0) RaiseErrno(errno, false, false, "close");
}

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
  if (any_text_mode) ok = mode == FileMode::kOutput || mode == FileMode::kAppend;
  if (!ok) Raise(error_code::kBadFileMode);
  return it->second;
}

const Files::OpenFile& Files::Lookup(int number) const {
  auto it = open_.find(number);
  if (it == open_.end()) Raise(error_code::kBadFileNameOrNumber);
  return it->second;
}

int Files::RecordLength(int number, std::source_location where) const {
  CallSite site(where);
  return Lookup(number).record_length;
}

std::string Files::Get(int number, std::int64_t record, std::source_location where) {
  CallSite site(where);
  OpenFile& file = Lookup(number, FileMode::kRandom);
  if (record < 1) Raise(error_code::kBadRecordNumber);
  std::string bytes(static_cast<size_t>(file.record_length), '\0');
  off_t offset = static_cast<off_t>((record - 1) * file.record_length);
  if (host_.ReadAt(file.fd, bytes.data(), bytes.size(), offset) < 0) {
    RaiseErrno(errno, false, false, "read");
  }
  return bytes;
}

std::string Files::GetRecords(int number, std::int64_t first, std::int64_t count,
                              std::source_location where) {
  CallSite site(where);
  OpenFile& file = Lookup(number, FileMode::kRandom);
  if (first < 1 || count < 0) Raise(error_code::kBadRecordNumber);
  std::string bytes(static_cast<size_t>(count * file.record_length), '\0');
  off_t offset = static_cast<off_t>((first - 1) * file.record_length);
  if (host_.ReadAt(file.fd, bytes.data(), bytes.size(), offset) < 0) {
    RaiseErrno(errno, false, false, "read");
  }
  return bytes;
}

void Files::Put(int number, std::int64_t record, std::string_view bytes,
                std::source_location where) {
  CallSite site(where);
  OpenFile& file = Lookup(number, FileMode::kRandom);
  if (bytes.size() > static_cast<size_t>(file.record_length)) Raise(error_code::kBadRecordLength);
  std::string whole(bytes);
  whole.resize(static_cast<size_t>(file.record_length), '\0');
  PutRecords(number, record, whole);
}

void Files::PutRecords(int number, std::int64_t first, std::string_view bytes,
                       std::source_location where) {
  CallSite site(where);
  DeferSignals step;
  OpenFile& file = RunFile(number, first, bytes.size());
  if (bytes.empty()) return;
  off_t offset = static_cast<off_t>((first - 1) * file.record_length);
  // A full disk can take part of a write and then fail; the old bytes are
  // put back so each record holds the old bytes or the new ones, never half.
  std::string old_bytes(bytes.size(), '\0');
  ssize_t old_count = host_.ReadAt(file.fd, old_bytes.data(), old_bytes.size(), offset);
  if (old_count < 0) RaiseErrno(errno, false, false, "read");
  old_bytes.resize(static_cast<size_t>(old_count));
  off_t old_size = offset + old_count;
  if (old_count == 0) {
    old_size = host_.Size(file.fd);
    if (old_size < 0) RaiseErrno(errno, false, false, "length");
  }
  WriteRun(file, offset, bytes, old_bytes, old_size);
}

void Files::PutRecordsOver(int number, std::int64_t first, std::string_view bytes,
                           std::string_view old_bytes, std::source_location where) {
  CallSite site(where);
  DeferSignals step;
  OpenFile& file = RunFile(number, first, bytes.size());
  if (old_bytes.size() != bytes.size()) Raise(error_code::kBadRecordLength);
  if (bytes.empty()) return;
  off_t offset = static_cast<off_t>((first - 1) * file.record_length);
  WriteRun(file, offset, bytes, old_bytes, offset + static_cast<off_t>(old_bytes.size()));
}

Files::OpenFile& Files::RunFile(int number, std::int64_t first, size_t length) {
  OpenFile& file = Lookup(number, FileMode::kRandom);
  if (first < 1) Raise(error_code::kBadRecordNumber);
  if (length % static_cast<size_t>(file.record_length) != 0) Raise(error_code::kBadRecordLength);
  return file;
}

void Files::WriteRun(const OpenFile& file, off_t offset, std::string_view bytes,
                     std::string_view old_bytes, off_t old_size) {
  if (host_.WriteAt(file.fd, bytes.data(), bytes.size(), offset) < 0) {
    int e = errno;
    if (!old_bytes.empty()) host_.WriteAt(file.fd, old_bytes.data(), old_bytes.size(), offset);
    if (old_bytes.size() < bytes.size()) host_.Truncate(file.fd, old_size);
    RaiseErrno(e, false, false, "write");
  }
}

std::int64_t Files::Lof(int number, std::source_location where) {
  CallSite site(where);
  const OpenFile& file = Lookup(number);
  off_t size = host_.Size(file.fd);
  if (size < 0) RaiseErrno(errno, false, false, "length");
  if (file.max_bytes >= 0 && size > file.max_bytes) RaiseTooLarge(file.dos_name, size, file.max_bytes);
  return size;
}

void Files::LimitSize(int number, std::int64_t max_bytes, std::source_location where) {
  CallSite site(where);
  auto it = open_.find(number);
  if (it == open_.end()) Raise(error_code::kBadFileNameOrNumber);
  OpenFile& file = it->second;
  off_t size = host_.Size(file.fd);
  if (size < 0) RaiseErrno(errno, false, false, "length");
  if (size > max_bytes) {
    // Nothing of it is read or written: the caller never gets the number.
    std::string dos_name = file.dos_name;
    host_.Close(file.fd);
    open_.erase(it);
    RaiseTooLarge(dos_name, size, max_bytes);
  }
  file.max_bytes = max_bytes;
}

void RaiseTooLarge(std::string_view dos_name, std::int64_t size, std::int64_t max_bytes,
                   std::source_location where) {
  Raise(error_code::kPathFileAccessError,
        std::string(dos_name) + " is " + std::to_string(size) + " bytes, more than the " +
            std::to_string(max_bytes) + " it can hold: refused",
        where);
}

void Files::FlushData(int number, std::source_location where) {
  CallSite site(where);
  const OpenFile& file = Lookup(number);
  if (host_.SyncData(file.fd) != 0) RaiseErrno(errno, false, false, "flush");
}

int Files::PeekByte(OpenFile& file) {
  std::int64_t in_buffer = file.position - file.buffer_start;
  if (in_buffer < 0 || in_buffer >= static_cast<std::int64_t>(file.buffer.size())) {
    file.buffer.assign(kReadChunk, '\0');
    ssize_t n = host_.ReadAt(file.fd, file.buffer.data(), kReadChunk, file.position);
    if (n < 0) {
      int e = errno;
      file.buffer.clear();
      RaiseErrno(e, false, false, "read");
    }
    file.buffer.resize(static_cast<size_t>(n));
    file.buffer_start = file.position;
    in_buffer = 0;
    if (n == 0) return -1;
    // A byte at or past the limit: the file has grown too large since it was opened.
    if (file.max_bytes >= 0 && file.position + n > file.max_bytes) {
      off_t size = host_.Size(file.fd);
      RaiseTooLarge(file.dos_name, std::max<std::int64_t>(size, file.max_bytes + 1), file.max_bytes);
    }
  }
  return static_cast<unsigned char>(file.buffer[static_cast<size_t>(in_buffer)]);
}

bool Files::Eof(int number, std::source_location where) {
  CallSite site(where);
  OpenFile& file = Lookup(number, FileMode::kInput);
  int next = PeekByte(file);
  return next < 0 || next == 26;
}

std::string Files::LineInput(int number, std::source_location where) {
  CallSite site(where);
  OpenFile& file = Lookup(number, FileMode::kInput);
  int next = PeekByte(file);
  if (next < 0 || next == 26) Raise(error_code::kInputPastEndOfFile);
  std::string line;
  while (true) {
    next = PeekByte(file);
    if (next < 0 || next == 26) break;
    ++file.position;
    if (next == '\r') {
      if (PeekByte(file) == '\n') ++file.position;
      break;
    }
    if (next == '\n') break;
    if (line.size() < kMaxLineLength) line += static_cast<char>(next);
  }
  return line;
}

int Files::ReadByte(int number, std::source_location where) {
  CallSite site(where);
  OpenFile& file = Lookup(number, FileMode::kInput);
  int next = PeekByte(file);
  if (next < 0 || next == 26) return -1;
  ++file.position;
  return next;
}

void Files::Write(int number, std::string_view text, std::source_location where) {
  CallSite site(where);
  DeferSignals step;
  OpenFile& file = Lookup(number, FileMode::kOutput, true);
  if (text.empty()) return;
  if (host_.WriteAt(file.fd, text.data(), text.size(), file.position) < 0) {
    // Text goes on at the end of the file: a line the disk took in part is cut off again.
    int e = errno;
    host_.Truncate(file.fd, file.position);
    RaiseErrno(e, false, false, "write");
  }
  file.position += static_cast<std::int64_t>(text.size());
}

void Files::WriteLine(int number, std::string_view text, std::source_location where) {
  CallSite site(where);
  std::string line(text);
  line += "\r\n";
  Write(number, line);
}

bool Files::IsOpenPath(const std::string& host_path) const {
  for (const auto& [number, file] : open_) {
    if (file.host_path == host_path) return true;
  }
  return false;
}

void Files::Kill(std::string_view dos_name, std::source_location where) {
  CallSite site(where);
  ResolvedName name = Resolve(dos_name);
  if (IsOpenPath(name.host_path)) Raise(error_code::kFileAlreadyOpen);
  int exists = host_.Exists(name.host_path);
  if (exists == 0) {
    Raise(name.parent_missing ? error_code::kPathNotFound : error_code::kFileNotFound);
  }
  if (host_.IsDirectory(name.host_path) == 1) Raise(error_code::kPathFileAccessError);
  FolderChange change(names_, host_, FolderOfPath(name.host_path));
  if (host_.Unlink(name.host_path) != 0) RaiseErrno(errno, true, name.parent_missing, "delete");
  change.Removed(NameOfPath(name.host_path));
}

int Files::KillPattern(std::string_view dos_pattern, std::source_location where) {
  CallSite site(where);
  // The pattern obeys the rules of a name: no "..", drive or "/" leads out of the game folder.
  SplitDosName(dos_pattern);
  std::string pattern(dos_pattern);
  std::string folder;
  size_t slash = pattern.rfind('\\');
  std::string directory = root_;
  if (slash != std::string::npos) {
    folder = pattern.substr(0, slash);
    pattern = pattern.substr(slash + 1);
    ResolvedName dir = Resolve(folder);
    if (dir.parent_missing || IsFolderOrRefused(host_, dir.host_path, folder) != 1) return 0;
    directory = dir.host_path;
  }
  std::vector<DirectoryEntry> entries;
  if (host_.List(directory, entries) != 0) RaiseErrno(errno, true, false, "list");
  int removed = 0;
  FolderChange change(names_, host_, directory);
  for (const DirectoryEntry& entry : entries) {
    if (!entry.is_regular || !MatchesDosPattern(pattern, entry.name)) continue;
    std::string path = directory + "/" + entry.name;
    if (IsOpenPath(path)) Raise(error_code::kFileAlreadyOpen);
    if (host_.Unlink(path) != 0) RaiseErrno(errno, true, false, "delete");
    change.Removed(entry.name);
    ++removed;
  }
  return removed;
}

std::string Files::HostPath(std::string_view dos_name, std::source_location where) {
  CallSite site(where);
  return Resolve(dos_name).host_path;
}

ResolvedName Files::Resolve(std::string_view dos_name) {
  return ResolveDosName(host_, root_, dos_name, names_);
}

std::int64_t Files::RegularFileLength(std::string_view dos_name, std::source_location where) {
  CallSite site(where);
  ResolvedName name = Resolve(dos_name);
  const std::string what(dos_name);
  if (name.parent_missing) Raise(error_code::kPathNotFound, what);
  FileStatus status;
  if (host_.StatusOf(name.host_path, true, status) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return -1;
    RaiseErrno(errno, true, false, what);
  }
  if (status.is_directory) RaiseErrno(EISDIR, true, false, what);
  if (!status.is_regular) Raise(error_code::kPathFileAccessError, what + ": not a regular file");
  // Opened as the old runtime did, so a file the sysop may not read is a
  // failure; reading is all it needs.
  FileStatus opened;
  int fd = OpenRegular(host_, name.host_path, O_RDONLY, what, opened);
  if (host_.Close(fd) != 0) RaiseErrno(errno, false, false, what);
  return opened.size;
}

bool Files::KillIfAllowed(std::string_view dos_name, std::source_location where) {
  CallSite site(where);
  ResolvedName name = Resolve(dos_name);
  if (IsOpenPath(name.host_path)) Raise(error_code::kFileAlreadyOpen);
  FolderChange change(names_, host_, FolderOfPath(name.host_path));
  if (host_.Unlink(name.host_path) == 0) {
    change.Removed(NameOfPath(name.host_path));
    return true;
  }
  if (errno == EACCES || errno == EPERM || errno == EROFS) return false;
  RaiseErrno(errno, true, name.parent_missing, "delete");
}

bool Files::KillIfPresent(std::string_view dos_name, std::source_location where) {
  CallSite site(where);
  ResolvedName name = Resolve(dos_name);
  if (name.parent_missing) return false;
  if (IsOpenPath(name.host_path)) Raise(error_code::kFileAlreadyOpen);
  FolderChange change(names_, host_, FolderOfPath(name.host_path));
  if (host_.Unlink(name.host_path) == 0) {
    change.Removed(NameOfPath(name.host_path));
    return true;
  }
  if (errno == ENOENT || errno == ENOTDIR) return false;
  if (errno == EISDIR) Raise(error_code::kPathFileAccessError, std::string(dos_name) + ": a folder");
  RaiseErrno(errno, true, false, "delete");
}

bool Files::Exists(std::string_view dos_name, std::source_location where) {
  CallSite site(where);
  ResolvedName name = Resolve(dos_name);
  return !name.parent_missing && host_.Exists(name.host_path) == 1 &&
         IsFolderOrRefused(host_, name.host_path, dos_name) == 0;
}

void Files::MakeFolder(std::string_view dos_name, std::source_location where) {
  CallSite site(where);
  ResolvedName name = Resolve(dos_name);
  if (name.parent_missing) Raise(error_code::kPathNotFound, "folder " + std::string(dos_name));
  const std::string what = "folder " + std::string(dos_name);
  const FolderRights rights = RightsOfFolder(host_, FolderOfPath(name.host_path));
  FolderChange change(names_, host_, FolderOfPath(name.host_path));
  if (host_.MakeDirectory(name.host_path) != 0) RaiseErrno(errno, true, false, what);
  int fd = host_.Open(name.host_path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW, 0);
  if (fd < 0) {
    int e = errno;
    host_.RemoveDirectory(name.host_path);
    RaiseErrno(e, true, false, what);
  }
  try {
    SettleNewFile(host_, fd, rights, NewFolderMode(rights), what);
  } catch (const Failure&) {
    host_.Close(fd);
    host_.RemoveDirectory(name.host_path);
    throw;
  }
  if (host_.Close(fd) != 0) RaiseErrno(errno, false, false, what);
  change.Added(NameOfPath(name.host_path));
}

mode_t Files::PermissionsOf(int number, std::source_location where) {
  CallSite site(where);
  FileStatus status;
  if (host_.StatusOfOpen(Lookup(number).fd, status) != 0) RaiseErrno(errno, false, false, "status");
  return status.mode & 0777;
}

void Files::RemoveFolder(std::string_view dos_name, std::source_location where) {
  CallSite site(where);
  ResolvedName name = Resolve(dos_name);
  FolderChange in_parent(names_, host_, FolderOfPath(name.host_path));
  FileStatus status;
  if (host_.StatusOf(name.host_path, false, status) == 0 && status.is_link) {
    // Only the link goes; what it points at is not the program's.
    if (host_.Unlink(name.host_path) != 0) RaiseErrno(errno, true, false, "delete");
    in_parent.Removed(NameOfPath(name.host_path));
    return;
  }
  names_.Forget(name.host_path);
  std::vector<DirectoryEntry> entries;
  if (host_.List(name.host_path, entries) != 0) {
    RaiseErrno(errno, true, name.parent_missing, "folder " + std::string(dos_name));
  }
  for (const DirectoryEntry& entry : entries) {
    if (!entry.is_regular) continue;
    std::string path = name.host_path + "/" + entry.name;
    if (IsOpenPath(path)) Raise(error_code::kFileAlreadyOpen);
    if (host_.Unlink(path) != 0) RaiseErrno(errno, true, false, "delete");
  }
  if (host_.RemoveDirectory(name.host_path) != 0) {
    RaiseErrno(errno, true, false, "folder " + std::string(dos_name));
  }
  in_parent.Removed(NameOfPath(name.host_path));
}

std::vector<Files::FolderEntry> Files::ListFolder(std::string_view dos_name,
                                                  std::source_location where) {
  CallSite site(where);
  ResolvedName name = Resolve(dos_name);
  std::vector<DirectoryEntry> entries;
  if (host_.List(name.host_path, entries) != 0) {
    RaiseErrno(errno, true, name.parent_missing, "folder " + std::string(dos_name));
  }
  std::vector<FolderEntry> result;
  for (const DirectoryEntry& entry : entries) {
    if (entry.is_regular || entry.is_directory) result.push_back({entry.name, entry.is_directory});
  }
  std::sort(result.begin(), result.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return result;
}

bool Files::FolderExists(std::string_view dos_name, std::source_location where) {
  CallSite site(where);
  ResolvedName name = Resolve(dos_name);
  return !name.parent_missing && IsFolderOrRefused(host_, name.host_path, dos_name) == 1;
}

}  // namespace trov

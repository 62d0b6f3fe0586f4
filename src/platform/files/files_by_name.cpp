/*
 * Acts on files and folders by name instead of by number. DOS names become host paths through
 * Resolve, which shares the index names_ with the deletions and the folder calls, so spellings
 * once found need not be searched for again. Before a file goes, its path is compared with those
 * in open_, and after a successful host call the index is told what changed. KillIfPresent tries
 * the spelling at hand before any full lookup and falls back on KillIfPresentResolved. Failures of
 * the host come back through errno and are raised as platform error codes.
 */
#include "platform/files/files.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "platform/failure.h"
#include "platform/files/dos_names.h"
#include "platform/files/new_file_rights.h"
#include "platform/files/open_regular.h"

namespace trov {

// Compares path text with the host_path kept for each open number, without asking the host, so a
// caller passes the resolved path and not the DOS name.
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
  // Only a plain 0 counts as missing. A look that failed goes on to Unlink, whose errno then says
  // what is wrong.
  int exists = host_.Exists(name.host_path);
  if (exists == 0) {
    Raise(name.parent_missing ? error_code::kPathNotFound : error_code::kFileNotFound);
  }
  if (host_.IsDirectory(name.host_path) == 1) Raise(error_code::kPathFileAccessError);
  // The change is begun before the delete and told of it only after success, so the index never
  // drops a name that Unlink left in place.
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
  // "TrovData\Game*.dat" splits at the last backslash into the folder "TrovData" and the pattern
  // "Game*.dat". Without a backslash the whole text is the pattern and root_ is searched.
  size_t slash = pattern.rfind('\\');
  std::string directory = root_;
  if (slash != std::string::npos) {
    folder = pattern.substr(0, slash);
    pattern = pattern.substr(slash + 1);
    ResolvedName dir = Resolve(folder);
    // A folder that is not there holds no matches, so the answer is 0 and not an error.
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
    // An open file ends the run with error 55. Matches deleted before it stay deleted, and no
    // count is returned.
    if (IsOpenPath(path)) Raise(error_code::kFileAlreadyOpen);
    if (host_.Unlink(path) != 0) RaiseErrno(errno, true, false, "delete");
    // Told after each delete, not once at the end, so the index knows what went even when a later
    // entry raises.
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
  // Links are followed here, so a link to nothing gives ENOENT and the answer -1, like a name that
  // is not there.
  if (host_.StatusOf(name.host_path, true, status) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return -1;
    RaiseErrno(errno, true, false, what);
  }
  if (status.is_directory) RaiseErrno(EISDIR, true, false, what);
  // Checked before the open, since opening a pipe or a device can block or have effects of its
  // own.
  if (!status.is_regular) Raise(error_code::kPathFileAccessError, what + ": not a regular file");
  // Opened as the old runtime did, so a file the sysop may not read is a
  // failure; reading is all it needs.
  FileStatus opened;
  int fd = OpenRegular(host_, name.host_path, O_RDONLY, what, opened);
  if (host_.Close(fd) != 0) RaiseErrno(errno, false, false, what);
  // The length is that of the file actually opened, not of the earlier look, in case the file
  // changed in between.
  return opened.size;
}

// No look comes before the delete, so a missing file is raised as an error here, unlike in
// KillIfPresent. False means only that the file is still there because the system refused.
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

// Works in up to three steps: a delete under the spelling given or known to the index, a second
// one under a spelling Find reports, and the full lookup when the folder itself is not found as
// spelt. For "A.DAT" where the folder holds "a.dat", the first delete gives ENOENT, Find answers
// "a.dat", and the second delete removes it.
bool Files::KillIfPresent(std::string_view dos_name, std::source_location where) {
  CallSite site(where);
  // The name as spelt in its folder as spelt, the folder walked from held
  // descriptors: the index, when it holds the folder and one look at its
  // times finds it true, says which spelling is there; otherwise the delete
  // itself is the look. The folder's times are not looked at again after.
  std::vector<std::string> parts = SplitDosName(dos_name);
  std::string folder = root_;
  // The last part is left out of the loop: it is the file's name, and the parts before it are the
  // folder.
  for (size_t i = 0; i + 1 < parts.size(); ++i) folder += "/" + parts[i];
  const std::string& name = parts.back();
  std::string spelling = name;
  NameIndex::Answer known = names_.FindIfCurrent(host_, folder, name, spelling);
  std::string path = folder + "/" + spelling;
  if (IsOpenPath(path)) Raise(error_code::kFileAlreadyOpen);
  // The clock is read on both sides of the delete because the folder's own times are not read
  // again; the index gets this span in their place.
  long long before = NameIndex::WallNs();
  if (host_.Unlink(path) == 0) {
    names_.RemovedUnstamped(folder, spelling, before, NameIndex::WallNs());
    return true;
  }
  // A delete told the file is gone is believed, as the index is older.
  if (errno == ENOENT && known != NameIndex::Answer::kUnlisted) return false;
  if (errno == ENOENT) {
    // Another spelling, or a folder the index must list first.
    std::string other;
    switch (names_.Find(host_, folder, name, other)) {
      case NameIndex::Answer::kAbsent:
        return false;
      case NameIndex::Answer::kUnlisted:
        return KillIfPresentResolved(dos_name);  // the folder is spelt otherwise, or missing
      case NameIndex::Answer::kFound:
        break;
    }
    // Find came back with the spelling that has just failed, so a second delete could only fail in
    // the same way.
    if (other == spelling) return false;
    path = folder + "/" + other;
    // The first check was made on another path, so the new spelling needs its own.
    if (IsOpenPath(path)) Raise(error_code::kFileAlreadyOpen);
    // The folder may have changed while it was listed: looked at around the delete.
    FolderChange change(names_, host_, folder);
    if (host_.Unlink(path) == 0) {
      change.Removed(other);
      return true;
    }
  }
  if (errno == ENOENT) return false;
  // A folder on the way that is none, or a link the rule refuses: the lookup
  // part by part tells. A failure of the delete itself is not tried again.
  if (errno == ENOTDIR || errno == EPERM || errno == ELOOP) return KillIfPresentResolved(dos_name);
  if (errno == EISDIR)
    Raise(error_code::kPathFileAccessError, std::string(dos_name) + ": a folder");
  RaiseErrno(errno, true, false, "delete");
}

// Never calls back into KillIfPresent, so the fallback ends after one delete at most.
bool Files::KillIfPresentResolved(std::string_view dos_name) {
  ResolvedName name = Resolve(dos_name);
  if (name.parent_missing) return false;
  if (IsOpenPath(name.host_path)) Raise(error_code::kFileAlreadyOpen);
  FolderChange change(names_, host_, FolderOfPath(name.host_path));
  if (host_.Unlink(name.host_path) == 0) {
    change.Removed(NameOfPath(name.host_path));
    return true;
  }
  // The name was resolved a moment ago, so these codes mean it went in the meantime, or that a
  // part of the way is no folder. Either way there is nothing to delete.
  if (errno == ENOENT || errno == ENOTDIR) return false;
  if (errno == EISDIR)
    Raise(error_code::kPathFileAccessError, std::string(dos_name) + ": a folder");
  RaiseErrno(errno, true, false, "delete");
}

bool Files::Exists(std::string_view dos_name, std::source_location where) {
  CallSite site(where);
  ResolvedName name = Resolve(dos_name);
  // The order matters: the folder question is put only once the path is known to exist, and a
  // missing parent answers false without asking the host.
  return !name.parent_missing && host_.Exists(name.host_path) == 1 &&
         IsFolderOrRefused(host_, name.host_path, dos_name) == 0;
}

void Files::MakeFolder(std::string_view dos_name, std::source_location where) {
  CallSite site(where);
  ResolvedName name = Resolve(dos_name);
  if (name.parent_missing) Raise(error_code::kPathNotFound, "folder " + std::string(dos_name));
  const std::string what = "folder " + std::string(dos_name);
  // The rights are read from the parent before anything is made, so a failure here leaves no
  // folder behind.
  const FolderRights rights = RightsOfFolder(host_, FolderOfPath(name.host_path));
  FolderChange change(names_, host_, FolderOfPath(name.host_path));
  if (host_.MakeDirectory(name.host_path) != 0) RaiseErrno(errno, true, false, what);
  // O_DIRECTORY and O_NOFOLLOW make the open fail if something else, such as a link, has taken the
  // new folder's place, so the rights are set on a real folder only.
  int fd = host_.Open(name.host_path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW, 0);
  if (fd < 0) {
    // Kept because removing the folder may overwrite errno, and the failure to report is that of
    // the open.
    int e = errno;
    host_.RemoveDirectory(name.host_path);
    RaiseErrno(e, true, false, what);
  }
  try {
    // A folder whose rights could not be set is closed and removed again, so the caller finds
    // either a finished folder or none.
    SettleNewFile(host_, fd, rights, NewFolderMode(rights), what);
  } catch (const Failure&) {
    host_.Close(fd);
    host_.RemoveDirectory(name.host_path);
    throw;
  }
  if (host_.Close(fd) != 0) RaiseErrno(errno, false, false, what);
  change.Added(NameOfPath(name.host_path));
}

void Files::RemoveFolder(std::string_view dos_name, std::source_location where) {
  CallSite site(where);
  ResolvedName name = Resolve(dos_name);
  FolderChange in_parent(names_, host_, FolderOfPath(name.host_path));
  FileStatus status;
  // The status is asked without following links. Otherwise a link to a folder would look like the
  // folder, and the files it leads to would be deleted.
  if (host_.StatusOf(name.host_path, false, status) == 0 && status.is_link) {
    // Only the link goes; what it points at is not the program's.
    if (host_.Unlink(name.host_path) != 0) RaiseErrno(errno, true, false, "delete");
    in_parent.Removed(NameOfPath(name.host_path));
    return;
  }
  // Forgotten before the first delete: should one of the deletes below fail, the index holds no
  // listing that still names files already gone.
  names_.Forget(name.host_path);
  std::vector<DirectoryEntry> entries;
  if (host_.List(name.host_path, entries) != 0) {
    RaiseErrno(errno, true, name.parent_missing, "folder " + std::string(dos_name));
  }
  for (const DirectoryEntry& entry : entries) {
    // Subfolders and other entries are left alone. RemoveDirectory then fails on the folder that
    // is not empty, and that error is raised.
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
  // The host lists entries in no promised order; sorting by byte value gives callers the same
  // order each time.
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

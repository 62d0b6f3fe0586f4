/*
 * Works on whole files and folders on top of Files, using its host and its name lookup but no file
 * numbers. ReadFileIfAny opens a descriptor of its own and closes it on each way out once it is
 * open. The folder calls start from a FolderListing, which FilesMatching filters by pattern and
 * RefuseForeignLinks checks for links and can hand on, so that a caller may match against it
 * without listing again. An empty folder name stands for the root throughout the listing and sync
 * calls.
 */
#include "platform/files/folder_files.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "platform/failure.h"
#include "platform/files/dos_names.h"
#include "platform/files/open_regular.h"

namespace trov {

// An empty result means that there is no such file; a file of no length gives an empty string
// instead. Anything else that prevents the reading is raised.
std::optional<std::string> ReadFileIfAny(Files& files, std::string_view dos_name,
                                         std::int64_t max_bytes) {
  HostFiles& host = files.host();
  ResolvedName name = files.Resolve(dos_name);
  if (name.parent_missing || host.Exists(name.host_path) == 0) return std::nullopt;
  // A file that goes between the look and the open is a failure like any other.
  FileStatus opened;
  int fd = OpenRegular(host, name.host_path, O_RDONLY, std::string(dos_name), opened);
  // Turned away by its length before memory is reserved or a byte is read.
  if (opened.size > max_bytes) {
    host.Close(fd);
    RaiseTooLarge(dos_name, opened.size, max_bytes);
  }
  std::string bytes;
  bytes.reserve(static_cast<size_t>(opened.size));
  char buffer[65536];
  while (true) {
    // One byte past the limit is enough to know it has grown too large.
    off_t at = static_cast<off_t>(bytes.size());
    // With a limit of 100 the first read asks for 101 bytes. If it brings 100, the next asks for
    // 1: nothing means that the file fits, one byte means that it has grown past the limit. The
    // size is never 0, because more than max_bytes bytes ends the loop below, so a 0 from the host
    // does mean the end.
    size_t want = static_cast<size_t>(
        std::min<std::int64_t>(sizeof buffer, max_bytes + 1 - static_cast<std::int64_t>(at)));
    ssize_t n = host.ReadAt(fd, buffer, want, at);
    if (n < 0) {
      int e = errno;
      host.Close(fd);
      RaiseErrno(e, false, false, std::string(dos_name));
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    if (static_cast<std::int64_t>(bytes.size()) > max_bytes) {
      // Asked before the close, while the descriptor is still good. The larger value keeps the
      // message true if the file has shrunk again or the size cannot be read.
      off_t size = host.Size(fd);
      host.Close(fd);
      RaiseTooLarge(dos_name, std::max<std::int64_t>(size, max_bytes + 1), max_bytes);
    }
  }
  host.Close(fd);
  return bytes;
}

std::vector<std::string> FilesMatching(Files& files, const FolderListing& listing,
                                       const std::vector<std::string_view>& patterns,
                                       LinkedFiles linked) {
  HostFiles& host = files.host();
  std::vector<std::string> names;
  for (const DirectoryEntry& entry : listing.entries) {
    bool wanted = entry.is_regular;
    // Links count only when the caller wants them, and then by what they lead to: one to a folder
    // is left out like the folder itself.
    if (!wanted && entry.is_link && linked == LinkedFiles::kIncluded) {
      // What the link leads to, by the rule of the file layer: a link of
      // another account is error 75, a link to nothing no file.
      FileStatus target;
      if (host.StatusOf(listing.host_path + "/" + entry.name, true, target) == 0) {
        wanted = target.is_regular;
      } else if (errno == EPERM) {
        std::string shown =
            listing.dos_folder.empty() ? entry.name : listing.dos_folder + "\\" + entry.name;
        Raise(error_code::kPathFileAccessError, shown + ": " + kForeignLink);
      }
    }
    if (!wanted) continue;
    for (std::string_view pattern : patterns) {
      if (MatchesDosPattern(pattern, entry.name)) {
        // Stops at the first pattern that fits, so a name matched by "Game*.dat" and "*.dat" is
        // listed once.
        names.push_back(entry.name);
        break;
      }
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// The folder's listing; empty when it is missing.
FolderListing ListingOf(Files& files, std::string_view dos_folder) {
  // Starts with the root as its path and no entries, which is also what a missing folder returns:
  // to the callers it looks like an empty one.
  FolderListing listing{std::string(dos_folder), files.root(), {}};
  if (!dos_folder.empty()) {
    ResolvedName name = files.Resolve(dos_folder);
    if (name.parent_missing || IsFolderOrRefused(files.host(), name.host_path, dos_folder) != 1) {
      return listing;
    }
    listing.host_path = name.host_path;
  }
  if (files.host().List(listing.host_path, listing.entries) != 0) {
    RaiseErrno(errno, true, false, "folder " + std::string(dos_folder));
  }
  return listing;
}

}  // namespace

std::vector<std::string> FilesMatching(Files& files, std::string_view dos_folder,
                                       const std::vector<std::string_view>& patterns,
                                       LinkedFiles linked) {
  return FilesMatching(files, ListingOf(files, dos_folder), patterns, linked);
}

void RefuseForeignLinks(Files& files, const std::vector<std::string_view>& dos_folders,
                        std::vector<FolderListing>* listings) {
  HostFiles& host = files.host();
  for (std::string_view dos_folder : dos_folders) {
    FolderListing listing = ListingOf(files, dos_folder);
    const std::string prefix = dos_folder.empty() ? "" : std::string(dos_folder) + "\\";
    for (const DirectoryEntry& entry : listing.entries) {
      if (!entry.is_link) continue;
      FileStatus link;
      // The link itself is looked at, not its target, since the owner of the link decides. Its
      // kind is tested again below because the entry may have been replaced since the listing.
      if (host.StatusOf(listing.host_path + "/" + entry.name, false, link) != 0) continue;  // gone
      if (link.is_link && !MayFollowLinkOf(link.owner)) {
        Raise(error_code::kPathFileAccessError, prefix + entry.name + ": " + kForeignLink);
      }
    }
    // Moved out only after all its links have passed, in the order of dos_folders. When a folder
    // raises, the listings of those before it are already with the caller.
    if (listings) listings->push_back(std::move(listing));
  }
}

void SyncFolder(Files& files, std::string_view dos_folder) {
  // The root has no DOS name to resolve, so its path is taken directly.
  const std::string host_path = dos_folder.empty() ? files.root() : files.HostPath(dos_folder);
  if (files.host().SyncFolder(host_path) != 0) RaiseErrno(errno, false, false, "sync " + host_path);
}

void RenameFolder(Files& files, std::string_view from_dos, std::string_view to_dos) {
  const std::string from = files.HostPath(from_dos);
  const std::string to = files.HostPath(to_dos);
  // A rename changes two folders, the one left and the one entered, so both changes are begun
  // before it. The index is told only after success; a failed rename leaves its names as they
  // were.
  FolderChange left(files.names(), files.host(), FolderOfPath(from));
  FolderChange entered(files.names(), files.host(), FolderOfPath(to));
  if (files.host().Rename(from, to) != 0) {
    RaiseErrno(errno, false, false, "folder " + std::string(to_dos));
  }
  left.Removed(NameOfPath(from));
  entered.Added(NameOfPath(to));
}

}  // namespace trov

/*
 * Finds and removes work files by the ending of their names alone. The folder's DOS name is
 * resolved to a host path, its entries are listed from the host rather than taken from the name
 * index, and the matching names come back sorted. Removal takes one such name and tells the index
 * of it, so that later searches do not find it there.
 */
#include "platform/files/leftover_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/failure.h"
#include "platform/files/dos_names.h"
#include "platform/files/whole_file.h"

namespace trov {
namespace {

// A restore's staged copies end so, whatever comes before.
constexpr std::string_view kStagedRestoreSuffix = ".trovutil-restore";

bool EndsWith(std::string_view text, std::string_view end) {
  // Strictly longer: a name that is nothing but the suffix does not count.
  return text.size() > end.size() && text.substr(text.size() - end.size()) == end;
}

// The folder's host path, or "" when it does not exist.
std::string FolderPath(Files& files, std::string_view dos_folder) {
  if (dos_folder.empty()) return files.root();
  ResolvedName name = files.Resolve(dos_folder);
  if (name.parent_missing) return "";
  // Only the answer 1 passes for a folder; after any other, both callers do nothing.
  if (IsFolderOrRefused(files.host(), name.host_path, dos_folder) != 1) return "";
  return name.host_path;
}

}  // namespace

bool IsLeftoverWorkName(std::string_view name) {
  return EndsWith(name, kFreshFileSuffix) || EndsWith(name, kStagedRestoreSuffix);
}

std::vector<std::string> LeftoverWorkFiles(Files& files, std::string_view dos_folder) {
  std::string path = FolderPath(files, dos_folder);
  if (path.empty()) return {};
  std::vector<DirectoryEntry> entries;
  if (files.host().List(path, entries) != 0) {
    // Kept at once, as building the message may change errno.
    int e = errno;
    Raise(ErrorCodeForErrno(e, true), "folder " + path + ": " + std::strerror(e));
  }
  return LeftoverWorkFiles(entries);
}

std::vector<std::string> LeftoverWorkFiles(const std::vector<DirectoryEntry>& entries) {
  std::vector<std::string> names;
  for (const DirectoryEntry& entry : entries) {
    if (entry.is_directory || !IsLeftoverWorkName(entry.name)) continue;
    names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void RemoveLeftoverWorkFile(Files& files, std::string_view dos_folder, const std::string& name) {
  std::string folder = FolderPath(files, dos_folder);
  if (folder.empty()) return;
  // Made before the unlink, so the index is compared with the folder before this removal moves its
  // times.
  FolderChange change(files.names(), files.host(), folder);
  if (files.host().Unlink(folder + "/" + name) != 0) {
    int e = errno;
    if (e == ENOENT) return;
    Raise(ErrorCodeForErrno(e, false), "remove " + name + ": " + std::strerror(e));
  }
  change.Removed(name);
}

}  // namespace trov

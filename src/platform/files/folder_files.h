#pragma once
// Read-only looks at the game's files, and the folder calls a backup needs
// beyond what Files offers. Nothing here creates or changes a file's bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"

namespace trov {

// The whole file, or nothing when there is no such file; opened read-only,
// so a dry run on a game it may not write still works. A file of more than
// `max_bytes`, when opened or while read, is error 75 naming it.
std::optional<std::string> ReadFileIfAny(Files& files, std::string_view dos_name,
                                         std::int64_t max_bytes);

// Whether FilesMatching counts a symbolic link that leads to a regular file
// (by the link rule of the file layer) as that file.
enum class LinkedFiles { kLeftOut, kIncluded };

// The regular files of a folder ("" for the game's own) whose names match
// one of the DOS patterns, as the host spells them, sorted.
std::vector<std::string> FilesMatching(Files& files, std::string_view dos_folder,
                                       const std::vector<std::string_view>& patterns,
                                       LinkedFiles linked = LinkedFiles::kLeftOut);

// A folder's entries as one listing gave them, so that several looks at a
// folder of many files cost one listing. Empty for a missing folder.
struct FolderListing {
  std::string dos_folder;
  std::string host_path;
  std::vector<DirectoryEntry> entries;
};
// FilesMatching over a listing made before.
std::vector<std::string> FilesMatching(Files& files, const FolderListing& listing,
                                       const std::vector<std::string_view>& patterns,
                                       LinkedFiles linked = LinkedFiles::kLeftOut);

// Error 75 naming the first symbolic link in the folders (not below them)
// that another account than the runner or root made: a run that writes
// several files calls it before its first write. Missing folders are skipped.
// `listings`, when given, receives each folder's listing.
void RefuseForeignLinks(Files& files, const std::vector<std::string_view>& dos_folders,
                        std::vector<FolderListing>* listings = nullptr);

// Makes a folder's entries (a rename, a new file) survive a power cut; ""
// is the game's own folder.
void SyncFolder(Files& files, std::string_view dos_folder);

// Renames a folder; `to_dos` takes the spelling given.
void RenameFolder(Files& files, std::string_view from_dos, std::string_view to_dos);

}  // namespace trov

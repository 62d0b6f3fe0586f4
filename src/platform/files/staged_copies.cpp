/*
 * Puts a set of copies in place in two passes, and clears fresh files left in a folder. The first
 * pass checks every target and stages every copy, so a failure there comes before any rename; the
 * second commits them one by one. Renames and removals are both reported to the name index through
 * FolderChange.
 */
#include "platform/files/staged_copies.h"

#include <memory>

#include "platform/failure.h"
#include "platform/files/dos_names.h"
#include "platform/files/file_copy.h"
#include "platform/files/whole_file.h"

namespace trov {

void ReplaceFromCopies(Files& files, const std::vector<CopyIntoPlace>& copies,
                       const std::function<void()>& before_renames) {
  HostFiles& host = files.host();
  std::vector<std::string> targets;
  // Uncommitted, each is removed again when this ends.
  std::vector<std::unique_ptr<WholeFileReplacement>> staged;
  for (const CopyIntoPlace& copy : copies) {
    ResolvedName target = ResolveDosName(host, files.root(), copy.to_dos);
    if (target.parent_missing) Raise(error_code::kPathNotFound, "restore " + copy.to_dos);
    if (files.IsOpenHostPath(target.host_path)) {
      Raise(error_code::kFileAlreadyOpen, "restore " + copy.to_dos);
    }
    targets.push_back(target.host_path);
    // A link of the sysop's under the name is written through, as the purge
    // wrote through it; another account's is refused.
    staged.push_back(StageCopy(files, copy.from_dos, target.host_path, LinkAtName::kFollow));
  }
  if (before_renames) before_renames();
  // Commits are not undone: if the second of three fails, the first stays in place and the third
  // is never committed.
  for (size_t i = 0; i < staged.size(); ++i) {
    FolderChange change(files.names(), host, FolderOfPath(targets[i]));
    staged[i]->Commit();
    change.Added(NameOfPath(targets[i]));
  }
}

int RemoveLeftFreshFiles(Files& files, std::string_view dos_folder) {
  HostFiles& host = files.host();
  const std::string folder = dos_folder.empty() ? files.root() : files.HostPath(dos_folder);
  std::vector<DirectoryEntry> entries;
  // A folder that cannot be listed counts as none removed, not as a failure.
  if (host.List(folder, entries) != 0) return 0;
  FolderChange change(files.names(), host, folder);
  int removed = 0;
  for (const DirectoryEntry& entry : entries) {
    if (!entry.is_regular || !IsFreshFileName(entry.name)) continue;
    // A file that cannot be removed is passed over, neither counted nor reported to the index.
    if (host.Unlink(folder + "/" + entry.name) == 0) {
      change.Removed(entry.name);
      ++removed;
    }
  }
  return removed;
}

}  // namespace trov

/*
 * Answers case-blind name searches from folder listings kept in folders_, each trusted only while
 * the folder's device, inode and times match the stamp kept with it. Find takes a stamp first,
 * then uses the kept listing or reads the folder again and keeps the result. FolderChange edits
 * the same map for the program's own changes: it is built before the change, told of each name
 * after it, and restamps the folder so that the next Find need not list it.
 */
#include "platform/name_index.h"

#include <vector>

namespace trov {
namespace {

// Only the bytes a-z are folded, whatever the locale: 'a' (97) becomes 'A' (65). Other bytes must
// match exactly.
std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return folded;
}

}  // namespace

std::string FolderOfPath(const std::string& path) {
  size_t slash = path.rfind('/');
  // "x" gives ".", and "/x" gives "/", where the substr below would give an empty string.
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOfPath(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool NameIndex::StampOf(HostFiles& host, const std::string& folder, Stamp& stamp) {
  FileStatus status;
  if (host.StatusOf(folder, true, status) != 0 || !status.is_directory) return false;
  stamp = {status.device, status.inode, status.modified_ns, status.changed_ns};
  return true;
}

NameIndex::Answer NameIndex::Find(HostFiles& host, const std::string& folder,
                                  std::string_view name, std::string& spelling) {
  // Taken before the listing: a change while it is read moves the times past
  // this stamp, and the next search lists the folder again.
  Stamp now;
  bool stamped = StampOf(host, folder, now);
  auto it = folders_.find(folder);
  // A folder whose stamp cannot be read loses its kept listing too, since nothing then shows that
  // it still holds.
  if (it != folders_.end() && !(stamped && it->second.stamp == now)) {
    folders_.erase(it);
    it = folders_.end();
  }
  Folder listed;
  const Folder* held = it == folders_.end() ? nullptr : &it->second;
  if (!held) {
    std::vector<DirectoryEntry> entries;
    if (host.List(folder, entries) != 0) return Answer::kUnlisted;
    listed.stamp = now;
    // Names that differ only in case share one key, and the ordered set makes begin() the lowest
    // spelling.
    for (const DirectoryEntry& entry : entries) listed.spellings[Folded(entry.name)].insert(entry.name);
    // A folder whose times cannot be read is answered from this listing only.
    held = stamped ? &folders_.emplace(folder, std::move(listed)).first->second : &listed;
  }
  auto found = held->spellings.find(Folded(name));
  if (found == held->spellings.end() || found->second.empty()) return Answer::kAbsent;
  spelling = *found->second.begin();
  return Answer::kFound;
}

void NameIndex::Forget(const std::string& folder) {
  // The slash keeps "a/bc" in the index when "a/b" is forgotten.
  const std::string below = folder + "/";
  for (auto it = folders_.begin(); it != folders_.end();) {
    if (it->first == folder || it->first.compare(0, below.size(), below) == 0) {
      it = folders_.erase(it);
    } else {
      ++it;
    }
  }
}

FolderChange::FolderChange(NameIndex& index, HostFiles& host, std::string folder)
    : index_(index), host_(host), folder_(std::move(folder)) {
  auto it = index_.folders_.find(folder_);
  // With no listing kept, current_ stays false and Added and Removed do nothing; the next Find
  // lists the folder.
  if (it == index_.folders_.end()) return;
  NameIndex::Stamp now;
  current_ = NameIndex::StampOf(host_, folder_, now) && it->second.stamp == now;
  if (!current_) index_.folders_.erase(it);
}

void FolderChange::Added(const std::string& name) {
  if (!current_) return;
  index_.folders_[folder_].spellings[Folded(name)].insert(name);
  Restamp();
}

void FolderChange::Removed(const std::string& name) {
  if (!current_) return;
  auto& spellings = index_.folders_[folder_].spellings;
  auto it = spellings.find(Folded(name));
  if (it != spellings.end()) {
    // Only this spelling goes: with "Foo" and "FOO" both held, removing one leaves the other to be
    // found.
    it->second.erase(name);
    if (it->second.empty()) spellings.erase(it);
  }
  Restamp();
}

void FolderChange::Restamp() {
  NameIndex::Stamp now;
  if (NameIndex::StampOf(host_, folder_, now)) {
    index_.folders_[folder_].stamp = now;
  } else {
    index_.folders_.erase(folder_);
    // Stops later reports through this object, whose operator[] would otherwise make a new listing
    // holding just the reported name.
    current_ = false;
  }
}

}  // namespace trov

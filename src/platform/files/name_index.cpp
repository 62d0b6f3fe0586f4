#include "platform/files/name_index.h"

#include <chrono>
#include <vector>

namespace trov {
namespace {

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

double NameIndex::Now() const {
  if (seconds_) return seconds_();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool NameIndex::TooSoonToList(const Folder& folder) const {
  return Now() - folder.listed_at < kRelistFactor * folder.listing_seconds;
}

NameIndex::Answer NameIndex::Find(HostFiles& host, const std::string& folder, std::string_view name,
                                  std::string& spelling) {
  // Taken before the listing: a change while it is read moves the times past
  // this stamp, and the next search lists the folder again.
  Stamp now;
  bool stamped = StampOf(host, folder, now);
  auto it = folders_.find(folder);
  if (it != folders_.end()) {
    Folder& held = it->second;
    bool true_now = stamped && !held.outdated && held.stamp == now;
    if (!true_now && stamped && TooSoonToList(held)) {
      held.outdated = true;
    } else if (!true_now) {
      folders_.erase(it);
      it = folders_.end();
    }
  }
  Folder listed;
  const Folder* held = it == folders_.end() ? nullptr : &it->second;
  if (!held) {
    double started = Now();
    std::vector<DirectoryEntry> entries;
    if (host.List(folder, entries) != 0) return Answer::kUnlisted;
    listed.stamp = now;
    for (const DirectoryEntry& entry : entries)
      listed.spellings[Folded(entry.name)].insert(entry.name);
    listed.listed_at = Now();
    listed.listing_seconds = listed.listed_at - started;
    // A folder whose times cannot be read is answered from this listing only.
    held = stamped ? &folders_.emplace(folder, std::move(listed)).first->second : &listed;
  }
  auto found = held->spellings.find(Folded(name));
  if (found == held->spellings.end() || found->second.empty()) return Answer::kAbsent;
  spelling = *found->second.begin();
  return Answer::kFound;
}

void NameIndex::Forget(const std::string& folder) {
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
  if (it == index_.folders_.end()) return;
  NameIndex::Folder& held = it->second;
  NameIndex::Stamp now;
  bool stamped = NameIndex::StampOf(host_, folder_, now);
  if (stamped && !held.outdated && held.stamp == now) {
    held_ = true;
  } else if (stamped && index_.TooSoonToList(held)) {
    // Someone else changed it since the listing, which still answers for a while.
    held.outdated = true;
    held_ = true;
  } else {
    index_.folders_.erase(it);
  }
}

void FolderChange::Added(const std::string& name) {
  if (!held_) return;
  index_.folders_[folder_].spellings[Folded(name)].insert(name);
  Restamp();
}

void FolderChange::Removed(const std::string& name) {
  if (!held_) return;
  auto& spellings = index_.folders_[folder_].spellings;
  auto it = spellings.find(Folded(name));
  if (it != spellings.end()) {
    it->second.erase(name);
    if (it->second.empty()) spellings.erase(it);
  }
  Restamp();
}

void FolderChange::Restamp() {
  NameIndex::Stamp now;
  if (!NameIndex::StampOf(host_, folder_, now)) {
    index_.folders_.erase(folder_);
    held_ = false;
    return;
  }
  // An outdated folder stays so until it is listed again, whatever its stamp.
  index_.folders_[folder_].stamp = now;
}

}  // namespace trov

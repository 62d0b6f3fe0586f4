/*
 * Answers name searches from remembered folder listings, which Look checks against the folder's
 * times for both searches and for FolderChange. Look keeps a listing, keeps it marked outdated, or
 * drops it so that Find lists again. The program's own changes come in by two ways: FolderChange
 * edits the names and takes the new times at once, while RemovedUnstamped edits them and leaves a
 * time window that the next Look must match through Explains. All of them share folders_, keyed by
 * the path as given, so two spellings of one folder are held apart.
 */
#include "platform/files/name_index.h"

#include <time.h>

#include <chrono>
#include <vector>

namespace trov {
namespace {

std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    // Only a-z is folded; other bytes, accented letters among them, stay as they are and match
    // only themselves.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return folded;
}

}  // namespace

std::string FolderOfPath(const std::string& path) {
  size_t slash = path.rfind('/');
  // "A.DAT" gives ".", "/A.DAT" gives "/" and "/g/A.DAT" gives "/g".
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
  // A listing that took 0.05 s is not made again until 0.2 s after it ended.
  return Now() - folder.listed_at < kRelistFactor * folder.listing_seconds;
}

long long NameIndex::WallNs() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool NameIndex::Explains(Folder& held, const Stamp& now) {
  if (held.stamp == now) {
    // The times show no trace of a noted removal; its window, if kept, could excuse someone else's
    // later change.
    held.own.reset();
    return true;
  }
  if (!held.own) return false;
  // Copied out before the reset, as a window serves for one look only, whether it matches or not.
  const Folder::OwnChange own = *held.own;
  held.own.reset();
  auto in_window = [&](long long ns) {
    // With before_ns at 10 s and after_ns at 10.001 s, times from 8 s to 10.001 s are taken for
    // the program's own.
    return ns >= own.before_ns - kOwnChangeSlackNs && ns <= own.after_ns;
  };
  // Another device or inode means a different folder now stands at this path, which no removal
  // explains.
  if (now.device != held.stamp.device || now.inode != held.stamp.inode ||
      !in_window(now.modified_ns) || !in_window(now.changed_ns)) {
    return false;
  }
  held.stamp = now;
  return true;
}

NameIndex::Folder* NameIndex::Look(HostFiles& host, const std::string& folder, Stamp& now,
                                   bool& stamped) {
  // Looked at even when the folder is not held, as Find keeps these times as the stamp of its new
  // listing.
  stamped = StampOf(host, folder, now);
  auto it = folders_.find(folder);
  if (it == folders_.end()) return nullptr;
  Folder& held = it->second;
  if (stamped && !held.outdated && Explains(held, now)) return &held;
  held.own.reset();
  // A folder whose times cannot be read is dropped however recent its listing, since nothing could
  // confirm it.
  if (stamped && TooSoonToList(held)) {
    // Someone else changed it since the listing, which still answers for a while.
    held.outdated = true;
    return &held;
  }
  folders_.erase(it);
  return nullptr;
}

NameIndex::Answer NameIndex::Find(HostFiles& host, const std::string& folder, std::string_view name,
                                  std::string& spelling) {
  // Taken before the listing: a change while it is read moves the times past
  // this stamp, and the next search lists the folder again.
  Stamp now;
  bool stamped = false;
  const Folder* held = Look(host, folder, now, stamped);
  Folder listed;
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

NameIndex::Answer NameIndex::FindIfCurrent(HostFiles& host, const std::string& folder,
                                           const std::string& name, std::string& spelling) {
  if (folders_.find(folder) == folders_.end()) return Answer::kUnlisted;
  Stamp now;
  bool stamped = false;
  const Folder* held = Look(host, folder, now, stamped);
  // Look also hands back an outdated folder, which Find may answer from but this search may not.
  if (!held || held->outdated) return Answer::kUnlisted;
  auto found = held->spellings.find(Folded(name));
  if (found == held->spellings.end() || found->second.empty()) return Answer::kAbsent;
  spelling = found->second.count(name) ? name : *found->second.begin();
  return Answer::kFound;
}

void NameIndex::RemovedUnstamped(const std::string& folder, const std::string& name,
                                 long long before_ns, long long after_ns) {
  auto it = folders_.find(folder);
  if (it == folders_.end()) return;
  Folder& held = it->second;
  auto spellings = held.spellings.find(Folded(name));
  if (spellings != held.spellings.end()) {
    spellings->second.erase(name);
    if (spellings->second.empty()) held.spellings.erase(spellings);
  }
  if (held.outdated) return;  // listed again once it may be, whatever its times
  // Two removals with no look between them could hide another's change
  // between the two: the folder is then taken as changed by someone else.
  if (held.own) {
    // The names stay and go on answering Find until the folder may be listed again.
    held.own.reset();
    held.outdated = true;
    return;
  }
  held.own = Folder::OwnChange{before_ns, after_ns};
}

void NameIndex::Forget(const std::string& folder) {
  // With the slash, forgetting "/g/SAVE" drops "/g/SAVE/A" but leaves "/g/SAVE2".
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
  // Nothing to keep true, so the look is spared and later reports do nothing.
  if (index_.folders_.find(folder_) == index_.folders_.end()) return;
  NameIndex::Stamp now;
  bool stamped = false;
  // An outdated folder counts as held too: its names still answer searches, so they must take the
  // program's own changes.
  held_ = index_.Look(host_, folder_, now, stamped) != nullptr;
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
    // Without times the entry could not be checked later, so it goes, and further reports through
    // this object are ignored.
    index_.folders_.erase(folder_);
    held_ = false;
    return;
  }
  // An outdated folder stays so until it is listed again, whatever its stamp.
  NameIndex::Folder& held = index_.folders_[folder_];
  held.stamp = now;
  // The new stamp already takes in any unstamped removal noted before it.
  held.own.reset();
}

}  // namespace trov

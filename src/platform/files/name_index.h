#pragma once
// The names of each folder a run has had to search, keyed by the name with
// a-z folded to A-Z, so that a name asked for in another letter case is found
// without listing the folder again.
//
// What it trusts: a folder whose device, inode, modification and change
// times are what they were when it was listed holds the names it held then.
// The program's own changes are written into the index as they are made
// (FolderChange) and the folder's times taken afresh after each; any other
// change, by this program through the host directly or by another program,
// moves the times and the folder is listed again at its next search. A change
// that lands within the same tick of the file system's clock as the listing,
// or between one of the program's own changes and the look at the times after
// it, goes unseen until the folder changes again.
//
// What bounds it: another account that changes a huge folder every few
// milliseconds would have it listed at every search. So a folder whose times
// have moved is listed again only once kRelistFactor times what its last
// listing took has passed since that listing ended; until then the names are
// answered from that listing and the program's own changes, and a name that
// someone else made or removed meanwhile may be missed. Listing then takes at
// most a fifth of the time, however often the folder changes.
//
// A removal the program makes without looking at the times after it
// (RemovedUnstamped) is taken for the one change since the look before it
// when the times the folder shows next lie between the wall clock just before
// the removal, less kOwnChangeSlackNs, and just after it. A change by someone
// else within a tick of the file system's clock after the removal goes unseen
// as above; one on a file system whose clock runs behind this machine's by up
// to the slack too, and one whose clock runs ahead makes the program's own
// removal look like another's, so the folder is listed again.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/files/host_files.h"

namespace trov {

class NameIndex {
 public:
  enum class Answer { kFound, kAbsent, kUnlisted };

  // The spelling in `folder` that equals `name` without regard to case; of
  // several, the lowest in byte order. kUnlisted when the folder cannot be
  // listed.
  Answer Find(HostFiles& host, const std::string& folder, std::string_view name,
              std::string& spelling);

  // The same answered only from a folder the index holds and finds true by
  // one look at its times, without listing it: kUnlisted when it holds none
  // (no look then) or the times say the folder has changed since. Of several
  // spellings `name` itself, when it is one.
  Answer FindIfCurrent(HostFiles& host, const std::string& folder, const std::string& name,
                       std::string& spelling);
  // `name` removed from `folder` by the program itself, the index having
  // been found true (Find, FindIfCurrent) just before the removal, and no look
  // at the folder's times after it: `before_ns` and `after_ns` are WallNs()
  // just before and just after the removal.
  void RemovedUnstamped(const std::string& folder, const std::string& name, long long before_ns,
                        long long after_ns);
  // The wall clock in nanoseconds, as the file system stamps its changes.
  static long long WallNs();
  static constexpr long long kOwnChangeSlackNs = 2'000'000'000;  // a coarse clock's granularity

  // Drops a folder and every folder below it.
  void Forget(const std::string& folder);

  static constexpr double kRelistFactor = 4;
  // Seconds from any start, only ever growing: the host's steady clock
  // unless a test gives another.
  void SetTimeSource(std::function<double()> seconds) { seconds_ = std::move(seconds); }

 private:
  friend class FolderChange;
  struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    long long modified_ns = 0;
    long long changed_ns = 0;
    bool operator==(const Stamp&) const = default;
  };
  struct Folder {
    Stamp stamp;
    std::unordered_map<std::string, std::set<std::string>> spellings;  // by folded name
    double listed_at = 0;                                              // when the listing ended
    double listing_seconds = 0;                                        // what it took
    // The times moved since the listing by a change not the program's own:
    // the folder is listed again at the first search once it is not too soon.
    bool outdated = false;
    // A removal of the program's own since `stamp`, not looked at after.
    struct OwnChange {
      long long before_ns = 0;
      long long after_ns = 0;
    };
    std::optional<OwnChange> own;
  };
  static bool StampOf(HostFiles& host, const std::string& folder, Stamp& stamp);
  // Whether the folder's times now are those the index holds, or those its
  // own unstamped removal left, which then become the ones it holds.
  static bool Explains(Folder& held, const Stamp& now);
  // The folder as the index holds it after a look at its times (`now`,
  // `stamped`): true now, or outdated when it may not be listed again yet;
  // nullptr when not held, or dropped to be listed again.
  Folder* Look(HostFiles& host, const std::string& folder, Stamp& now, bool& stamped);
  double Now() const;
  // Whether a folder's listing is too recent to be made again.
  bool TooSoonToList(const Folder& folder) const;

  std::unordered_map<std::string, Folder> folders_;
  std::function<double()> seconds_;
};

// One or more of the program's own changes to the names of one folder. Made
// before the change, so the index is known to be true up to it; each change
// is reported once it has happened. A change that is not reported (a failure
// half-way) leaves the folder's times moved, so it is listed again.
class FolderChange {
 public:
  FolderChange(NameIndex& index, HostFiles& host, std::string folder);
  void Added(const std::string& name);
  void Removed(const std::string& name);

 private:
  void Restamp();

  NameIndex& index_;
  HostFiles& host_;
  std::string folder_;
  bool held_ = false;  // the folder is in the index, which takes the changes
};

// "dir/name" into "dir" and "name".
std::string FolderOfPath(const std::string& path);
std::string NameOfPath(const std::string& path);

}  // namespace trov

/*
 * Decides whether a root run should give up root for the account that owns the working directory,
 * and carries that out. WorkAsGameOwner gathers the effective user, the folder's owner and the
 * password entry; PlanAccountSwitch turns them into a plan without touching the process;
 * BecomeAccount applies it in the order the kernel's permission checks demand. The result then
 * travels back as text, empty for success.
 */
#include "platform/game_owner.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace trov {
namespace {

// Reads errno, so it has to be called straight after the step that failed.
std::string Why(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

std::optional<AccountEntry> EntryOf(uid_t user) {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no limit, hence the fallback size; even a stated size
  // is only a first guess, so ERANGE doubles the buffer and asks again.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  while (getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == ERANGE) {
    buffer.resize(buffer.size() * 2);
  }
  if (found == nullptr) return std::nullopt;
  // pw_name points into the buffer, so the name is copied before the buffer goes.
  return AccountEntry{found->pw_name, found->pw_gid};
}

// Every id, real, effective and saved, is the account's, and none is root.
std::string CheckNoWayBack(const AccountSwitch& account) {
  uid_t ruid = 0, euid = 0, suid = 0;
  gid_t rgid = 0, egid = 0, sgid = 0;
  if (getresuid(&ruid, &euid, &suid) != 0) return Why("getresuid");
  if (getresgid(&rgid, &egid, &sgid) != 0) return Why("getresgid");
  if (ruid != account.user || euid != account.user || suid != account.user ||
      rgid != account.group || egid != account.group || sgid != account.group) {
    return "the user and group ids did not all change";
  }
  // Matching ids are not the whole proof: a process that kept the capability to set ids could
  // still return to root, so both ways are tried and must fail.
  if (setuid(0) == 0 || seteuid(0) == 0) return "root could be taken back";
  return "";
}

}  // namespace

std::optional<AccountSwitch> PlanAccountSwitch(uid_t effective_user, uid_t folder_owner,
                                               gid_t folder_group,
                                               const std::optional<AccountEntry>& owner_entry) {
  if (effective_user != 0 || folder_owner == 0) return std::nullopt;
  AccountSwitch account;
  account.user = folder_owner;
  if (owner_entry) {
    account.name = owner_entry->name;
    account.group = owner_entry->group;
    account.with_group_list = true;
  } else {
    // Without an entry the number stands in: owner 1000 gives the name "1000" and the folder's own
    // group, and BecomeAccount then empties the group list.
    account.name = std::to_string(folder_owner);
    account.group = folder_group;
  }
  return account;
}

std::string BecomeAccount(const AccountSwitch& account) {
  // Groups first: once the user changes, the right to change them is gone.
  if (account.with_group_list) {
    if (initgroups(account.name.c_str(), account.group) != 0) return Why("initgroups");
  } else if (setgroups(0, nullptr) != 0) {
    return Why("setgroups");
  }
  if (setresgid(account.group, account.group, account.group) != 0) return Why("setresgid");
  // The saved id is set too; left at 0, it would let seteuid(0) succeed later.
  if (setresuid(account.user, account.user, account.user) != 0) return Why("setresuid");
  return CheckNoWayBack(account);
}

GameOwnerOutcome WorkAsGameOwner() {
  GameOwnerOutcome outcome;
  uid_t effective = geteuid();
  if (effective != 0) return outcome;
  struct stat folder {};
  if (stat(".", &folder) != 0) {
    outcome.failure = Why("cannot look at the game directory");
    return outcome;
  }
  outcome.account = PlanAccountSwitch(effective, folder.st_uid, folder.st_gid,
                                      folder.st_uid == 0 ? std::nullopt : EntryOf(folder.st_uid));
  if (outcome.account) outcome.failure = BecomeAccount(*outcome.account);
  return outcome;
}

}  // namespace trov

#pragma once
// A run as root in a game directory that another account owns works as that
// account: whatever the game's account planted there (a link to /etc/shadow,
// say) then reaches only what that account itself could reach, and every file
// the run makes is the game's own.

#include <sys/types.h>

#include <optional>
#include <string>

namespace trov {

// What the password database says of an account.
struct AccountEntry {
  std::string name;
  gid_t group = 0;
};

struct AccountSwitch {
  uid_t user = 0;
  gid_t group = 0;
  // The account's name, or its number when it has no entry.
  std::string name;
  // Supplementary groups from the group database (by `name`), or none at all.
  bool with_group_list = false;
};

// Nothing when the run stays as it is: not root, or a folder root owns.
// `owner_entry` is the folder owner's entry, if it has one.
std::optional<AccountSwitch> PlanAccountSwitch(uid_t effective_user, uid_t folder_owner,
                                               gid_t folder_group,
                                               const std::optional<AccountEntry>& owner_entry);

// Takes the account's groups, group and user for good, and checks that root
// cannot be taken back. Empty when done; else why not (the run must then stop:
// it may be partly switched).
std::string BecomeAccount(const AccountSwitch& account);

struct GameOwnerOutcome {
  // The account taken, when one was.
  std::optional<AccountSwitch> account;
  // Empty unless the switch was needed and failed.
  std::string failure;
};

// Plans from the status of the working directory (the game's) and the
// effective user, then switches.
GameOwnerOutcome WorkAsGameOwner();

}  // namespace trov

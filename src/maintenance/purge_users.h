#pragma once

#include <cstdint>
#include <string>

#include "console/context.h"
#include "maintenance/purge_rules.h"

namespace trov {

// Deletes the players idle longer than a limit, and those who came once and
// never really played; then compacts the mail and removes work files. From
// the menu it asks for the limit; with AutoMode set it is the unattended run.
void PurgeUsers(Context& cx);

// What a purge did, filled in as it goes, so a failure leaves what was done so far.
struct PurgeOutcome {
  std::int64_t players_before = 0;
  std::int64_t players_deleted = 0;
  std::int64_t players_left = 0;
  std::int64_t letters_before = 0;
  std::int64_t letters_after = 0;
  std::string backup_folder;  // "TrovBackup/<stamp>", empty when none was made
  // The unattended run found it would delete every player, and did nothing.
  bool refused = false;
};

// The purge from its report's heading on, with the limit known. `unattended`
// adds what a run that nobody watches needs: it never deletes every player,
// and it names its backup folder on standard error.
void PurgeIdlePlayers(Context& cx, float idle_limit, bool unattended, PurgeOutcome& outcome);

}  // namespace trov

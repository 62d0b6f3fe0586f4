#pragma once

#include "shell/console/context.h"

namespace trov {

inline constexpr float kUnattendedIdleLimit = 30;

// Deletes the players idle longer than a limit, and those who came once and
// never really played; then compacts the mail and removes work files.
void PurgeUsers(Context& cx);

// How the purge judges one player.
enum class PurgeVerdict { kKeep, kInactive, kVisiting };
struct PurgeRules {
  float idle_limit = kUnattendedIdleLimit;
  float start_level = 0;
  float turns_per_day = 0;
  float today = 0;  // DayNumber of the system date
};
struct UserRecord;
PurgeVerdict JudgePlayer(const UserRecord& player, const PurgeRules& rules, float* idle_days);

}  // namespace trov

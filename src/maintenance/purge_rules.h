#pragma once
// How the purge judges one player: the one rule both the purge and its dry
// run use.

#include "platform/files/files.h"

namespace trov {

struct UserRecord;

inline constexpr float kUnattendedIdleLimit = 30;

enum class PurgeVerdict { kKeep, kInactive, kVisiting };

struct PurgeRules {
  float idle_limit = kUnattendedIdleLimit;
  float start_level = 0;
  float turns_per_day = 0;
  float today = 0;  // DayNumber of the system date
};

// `idle_days` receives today minus the last visit: negative for a visit dated
// after today, which is never grounds for deletion (a clock set back would
// otherwise make every player look long gone).
PurgeVerdict JudgePlayer(const UserRecord& player, const PurgeRules& rules, float* idle_days);

// The start level and the turns per day: lines 7 and 8 of Trov.CFG. A missing
// or short file is a failure.
void ReadPurgeRules(Files& files, PurgeRules& rules);

}  // namespace trov

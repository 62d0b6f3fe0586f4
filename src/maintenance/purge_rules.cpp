/*
 * Judges a single user record by its idle time and signs of play, with two of the thresholds read
 * from the game's configuration.
 */
#include "maintenance/purge_rules.h"

#include <string>
#include <vector>

#include "data/config_file.h"
#include "data/day_number.h"
#include "data/user_record.h"

namespace trov {
PurgeVerdict JudgePlayer(const UserRecord& player, const PurgeRules& rules, float* idle_days) {
  float days = rules.today - DayNumber(player.LastDate);
  if (idle_days) *idle_days = days;
  if (days < 0) return PurgeVerdict::kKeep;
  // Exactly the limit is still kept: with 30, day 30 stays and day 31 goes.
  if (days > rules.idle_limit) return PurgeVerdict::kInactive;
  // Matters only from day 10 up to the limit; with a limit below 10 no visitor gets this far.
  bool visiting = static_cast<float>(player.Level) == rules.start_level && player.Points <= 0 &&
                  days >= 10 && static_cast<float>(player.MovesLeft) >= rules.turns_per_day &&
                  player.Cash <= 1000;
  return visiting ? PurgeVerdict::kVisiting : PurgeVerdict::kKeep;
}

void ReadPurgeRules(Files& files, PurgeRules& rules) {
  std::vector<std::string> lines = ReadConfigLines(files, kTurnsPerDayLine);
  rules.start_level = static_cast<float>(NumericValue(ConfigLine(lines, kStartLevelLine)));
  rules.turns_per_day = static_cast<float>(NumericValue(ConfigLine(lines, kTurnsPerDayLine)));
}

}  // namespace trov

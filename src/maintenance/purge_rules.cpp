#include "maintenance/purge_rules.h"

#include "data/day_number.h"
#include "data/user_record.h"

namespace trov {
namespace {

constexpr char kConfigName[] = "Trov.CFG";

}  // namespace

PurgeVerdict JudgePlayer(const UserRecord& player, const PurgeRules& rules, float* idle_days) {
  float days = rules.today - DayNumber(player.LastDate);
  if (idle_days) *idle_days = days;
  if (days < 0) return PurgeVerdict::kKeep;
  if (days > rules.idle_limit) return PurgeVerdict::kInactive;
  bool visiting = player.Level == rules.start_level && player.Points <= 0 && days >= 10 &&
                  player.MovesLeft >= rules.turns_per_day && player.Cash <= 1000;
  return visiting ? PurgeVerdict::kVisiting : PurgeVerdict::kKeep;
}

void ReadPurgeRules(Files& files, PurgeRules& rules) {
  int number = files.FreeFile();
  files.OpenInput(number, kConfigName);
  for (int line = 1; line <= 6; ++line) files.LineInput(number);
  rules.start_level = static_cast<float>(NumericValue(files.LineInput(number)));
  rules.turns_per_day = static_cast<float>(NumericValue(files.LineInput(number)));
  files.Close(number);
}

}  // namespace trov

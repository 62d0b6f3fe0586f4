/*
 * Works out in memory which players a purge would remove and how many letters would go with them.
 * The decoders cut the raw log and mail index into fixed-length records, PlanPurge judges the
 * users, and LettersOfDoomed looks for the resulting user numbers in the index.
 */
#include "maintenance/purge_plan.h"

#include <unordered_set>

#include "data/record_bytes.h"

namespace trov {

PurgePlan PlanPurge(const std::vector<UserRecord>& records, const PurgeRules& rules,
                    const KeepList& keep) {
  PurgePlan plan;
  for (size_t i = 0; i < records.size(); ++i) {
    const UserRecord& player = records[i];
    // A record with another Status is not counted but still uses up a number, since the user
    // number is the index plus one.
    if (player.Status != 1) continue;
    ++plan.players;
    float idle_days = 0;
    PurgeVerdict verdict = JudgePlayer(player, rules, &idle_days);
    // The keep list is asked only about players the rules would delete, so plan.kept does not list
    // everyone it names.
    if (verdict == PurgeVerdict::kKeep) continue;
    (keep.Keeps(player) ? plan.kept : plan.doomed)
        .push_back({static_cast<std::int64_t>(i) + 1, TrimRight(player.UserName), player.LastDate,
                    idle_days, verdict});
  }
  return plan;
}

std::vector<UserRecord> DecodeUserLog(const std::string& log_bytes) {
  std::vector<UserRecord> records;
  for (size_t at = 0; at + kUserRecordLength <= log_bytes.size(); at += kUserRecordLength) {
    records.push_back(DecodeUserRecord(std::string_view(log_bytes).substr(at, kUserRecordLength)));
  }
  return records;
}

std::vector<MailCntlRecord> DecodeMailIndex(const std::string& index_bytes) {
  std::vector<MailCntlRecord> index;
  for (size_t at = 0; at + kMailCntlRecordLength <= index_bytes.size();
       at += kMailCntlRecordLength) {
    index.push_back(
        DecodeMailCntl(std::string_view(index_bytes).substr(at, kMailCntlRecordLength)));
  }
  return index;
}

std::int64_t LettersInUse(const std::vector<MailCntlRecord>& index) {
  std::int64_t count = 0;
  for (const MailCntlRecord& letter : index) count += IsLetterInUse(letter);
  return count;
}

std::int64_t LettersOfDoomed(const std::vector<MailCntlRecord>& index, const PurgePlan& plan) {
  std::unordered_set<std::int64_t> doomed;
  for (const DoomedPlayer& player : plan.doomed) doomed.insert(player.record);
  std::int64_t count = 0;
  for (const MailCntlRecord& letter : index) {
    // The condition adds 0 or 1, so a letter between two doomed players counts once.
    count +=
        IsLetterInUse(letter) && (doomed.count(letter.ToUser) || doomed.count(letter.FromUser));
  }
  return count;
}

}  // namespace trov

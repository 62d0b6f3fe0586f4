#pragma once
// Who a purge is to delete, judged before anything is written, so the dry
// run, the purge and its safety checks all see one list.

#include <cstdint>
#include <string>
#include <vector>

#include "data/mail_files.h"
#include "data/user_record.h"
#include "maintenance/keep_list.h"
#include "maintenance/purge_rules.h"

namespace trov {

struct DoomedPlayer {
  std::int64_t record = 0;  // the user number
  std::string name;         // trailing blanks removed
  std::string last_date;
  float idle_days = 0;
  PurgeVerdict verdict = PurgeVerdict::kKeep;
};

struct PurgePlan {
  std::int64_t players = 0;  // records with Status 1
  std::vector<DoomedPlayer> doomed;
  // Those the rules would delete and the keep list keeps.
  std::vector<DoomedPlayer> kept;
  std::int64_t PlayersLeft() const { return players - static_cast<std::int64_t>(doomed.size()); }
  bool DeletesEveryPlayer() const { return players > 0 && PlayersLeft() == 0; }
};

// `records` are the log's records 1, 2, ... in order.
PurgePlan PlanPurge(const std::vector<UserRecord>& records, const PurgeRules& rules,
                    const KeepList& keep = {});

// The log's whole records, decoded; a short rest is dropped.
std::vector<UserRecord> DecodeUserLog(const std::string& log_bytes);
std::vector<MailCntlRecord> DecodeMailIndex(const std::string& index_bytes);

std::int64_t LettersInUse(const std::vector<MailCntlRecord>& index);
// Letters in use to or from a player the plan deletes.
std::int64_t LettersOfDoomed(const std::vector<MailCntlRecord>& index, const PurgePlan& plan);

}  // namespace trov

/*
 * Prints what the unattended purge would do, without writing to the game's files. PreviewPurge
 * goes through the same stages as the real run: size checks, user log, player count, rules, keep
 * list and plan. It returns early wherever that run would have no player to judge or would stop.
 * ShowPlan then prints the lists and totals from the plan that PlanPurge makes for both, so a
 * change to the order of the purge's checks needs the same change here.
 */
#include "maintenance/purge_preview.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "console/number_text.h"
#include "data/day_number.h"
#include "data/mail_files.h"
#include "data/size_limits.h"
#include "data/user_record.h"
#include "maintenance/keep_list.h"
#include "maintenance/purge_plan.h"
#include "platform/failure.h"
#include "platform/files/folder_files.h"

namespace trov {
namespace {

void ReportLine(Context& cx, const std::string& text = {}) { cx.machine.screen.PrintLine(text); }

std::string Count(std::int64_t n) { return NumberText(static_cast<long long>(n)); }

const char* RuleName(PurgeVerdict verdict) {
  // PlanPurge lists no one with the verdict kKeep, so whatever is not kInactive is a visit.
  return verdict == PurgeVerdict::kInactive ? "idle" : "visit";
}

// Every line fits the 80 columns, the longest name and user number included.
std::string PlayerLine(const DoomedPlayer& player, const char* rule) {
  char line[128];
  // With the five letters of "visit" the fields add up to 66 columns. The cast drops the fraction
  // of a day, and snprintf cuts an overlong line to fit the buffer.
  std::snprintf(line, sizeof line, "  %5lld  %-31s  %-10s  %5lld  %s",
                static_cast<long long>(player.record), player.name.c_str(),
                player.last_date.c_str(), static_cast<long long>(player.idle_days), rule);
  return line;
}

// For a log that is missing or too short to judge: the purge then skips straight to clearing the
// work files.
void OnlyWorkFiles(Context& cx, const std::string& why) {
  ReportLine(cx, "  " + why + ": the purge would delete no player");
  ReportLine(cx, "  and only remove Patch*.dat and Junk*.*");
  ReportLine(cx, "  Wipe: no");
}

void ShowPlan(Context& cx, const PurgePlan& plan, const std::vector<MailCntlRecord>& index,
              float record_count) {
  if (!plan.doomed.empty()) {
    ReportLine(cx, "  Players it would delete:");
    ReportLine(cx, "   User  Name                             Last seen    Days  Rule");
    for (const DoomedPlayer& player : plan.doomed) {
      ReportLine(cx, PlayerLine(player, RuleName(player.verdict)));
    }
    ReportLine(cx, "  (idle: away longer than the limit; visit: came, never played, away 10 days)");
  }
  if (!plan.kept.empty()) {
    ReportLine(cx, "  Players it would keep, as the keep list names them:");
    ReportLine(cx, "   User  Name                             Last seen    Days  Rule");
    for (const DoomedPlayer& player : plan.kept) ReportLine(cx, PlayerLine(player, "kept"));
  }
  // One player spared by the keep list makes PlayersLeft() at least 1 and avoids this branch.
  if (plan.DeletesEveryPlayer()) {
    ReportLine(cx, "  Refused: every player would go, so the unattended purge deletes no one,");
    ReportLine(cx, "  changes nothing and exits with status 1");
    ReportLine(cx, "  Letters that would go: 0");
    ReportLine(cx, "  Wipe: no");
    // Prints all the players rather than PlayersLeft(), which is 0 here, because the refusal
    // leaves everyone in place.
    ReportLine(
        cx, " " + Count(plan.players) + " Users Left in" + NumberText(record_count) + " Records");
    return;
  }
  ReportLine(cx, "  Letters that would go:" + Count(LettersOfDoomed(index, plan)));
  ReportLine(cx, "  Wipe: no");
  ReportLine(cx, " " + Count(plan.PlayersLeft()) + " Users Left in" + NumberText(record_count) +
                     " Records");
}

}  // namespace

int PreviewPurge(Context& cx, int idle_days) {
  Files& files = cx.machine.files;
  ReportLine(cx);
  ReportLine(cx, "  Dry run of the unattended purge: nothing is changed");
  ReportLine(cx, "  Players idle more than " + std::to_string(idle_days) + " days go; today is " +
                     cx.machine.clock.Date());
  ReportLine(cx);
  // What would stop the purge stops its dry run.
  RefuseOversizedPlayerFiles(files);
  std::optional<std::string> log = ReadFileIfAny(files, kUserLogName, kMaxUserLogBytes);
  if (!log || log->empty()) {
    OnlyWorkFiles(cx, "No Trov.Log");
    return 0;
  }
  // Keeps the fraction: a log of two and a half records shows as 2.5, while DecodeUserLog returns
  // two.
  float record_count = static_cast<float>(log->size()) / static_cast<float>(kUserRecordLength);
  if (record_count < 1) {
    OnlyWorkFiles(cx, "Trov.Log holds less than one record");
    return 0;
  }
  std::vector<UserRecord> records = DecodeUserLog(*log);
  std::optional<std::string> index_bytes = ReadFileIfAny(files, kMailIndexName, kMaxMailIndexBytes);
  // Without a mail index the list is empty and the letter counts come out as 0.
  std::vector<MailCntlRecord> index =
      index_bytes ? DecodeMailIndex(*index_bytes) : std::vector<MailCntlRecord>{};

  PurgeRules rules;
  rules.idle_limit = static_cast<float>(idle_days);
  rules.today = DayNumber(cx.machine.clock.Date());
  std::int64_t players = std::count_if(records.begin(), records.end(),
                                       [](const UserRecord& r) { return r.Status == 1; });
  // Tested before Trov.CFG is read, as in the purge, which wipes an empty game without needing the
  // rules.
  if (players < 1) {
    ReportLine(cx, "  No Users Found: the purge would delete Trov.Log, every *.dat file");
    ReportLine(cx, "  and TrovData\\Game*.dat");
    // Counts every letter in use, since the wipe takes the whole index and not just the mail of
    // certain players.
    ReportLine(cx, "  Letters that would go:" + Count(LettersInUse(index)));
    ReportLine(cx, "  Wipe: yes");
    return 0;
  }
  ReportLine(cx, " " + Count(players) + " Users in" + NumberText(record_count) + " Records");
  try {
    ReadPurgeRules(files, rules);
  } catch (const Failure& failure) {
    // One the purge could not read at all (too large, no regular file) stops the dry run too.
    if (failure.code() == error_code::kPathFileAccessError) throw;
    ReportLine(cx, "  Trov.CFG is missing or shorter than eight lines: the purge would stop");
    ReportLine(cx, "  with an error record before deleting anyone");
    return 0;
  }
  // The keep list is read outside the try, so a failure there is not reported as a missing
  // Trov.CFG.
  ShowPlan(cx, PlanPurge(records, rules, ReadKeepList(files, cx.keep_names)), index, record_count);
  return 0;
}

}  // namespace trov

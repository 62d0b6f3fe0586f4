#include "maintenance/purge_users.h"

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/line_input.h"
#include "console/number_text.h"
#include "data/day_number.h"
#include "data/restore_marker.h"
#include "data/size_limits.h"
#include "data/user_log.h"
#include "data/user_record.h"
#include "mail/compress_mail.h"
#include "mail/mail_letter_map.h"
#include "mail/mend_traces.h"
#include "maintenance/keep_list.h"
#include "maintenance/purge_backup.h"
#include "maintenance/purge_plan.h"
#include "maintenance/unattended_purge.h"
#include "platform/files/command_interpreter.h"
#include "platform/files/folder_files.h"
#include "users/zap_user.h"

namespace trov {
namespace {

void ReportLine(Context& cx, std::string_view text = {}) { cx.machine.screen.PrintLine(text); }

// A fixed command line; what it would show on the screen goes into the report.
void RunCommand(Context& cx, std::string_view command_line) {
  ShowScreenNow(cx);
  CommandResult result = RunCommandLine(cx.machine.files, command_line);
  std::string_view output = result.screen_output;
  while (!output.empty()) {
    size_t end = output.find("\r\n");
    ReportLine(cx, output.substr(0, end));
    output = end == std::string_view::npos ? std::string_view{} : output.substr(end + 2);
  }
}

float RecordQuotient(Files& files, int log_file) {
  return static_cast<float>(files.Lof(log_file)) / static_cast<float>(kUserRecordLength);
}

void KillAllUserData(Context& cx, const char* heading) {
  ReportLine(cx, heading);
  ShowScreenNow(cx);
  cx.machine.files.Kill(kUserLogName);
  RunCommand(cx, "Del *.dat");
  RunCommand(cx, "Del TrovData\\Game*.dat");
}

std::vector<MailCntlRecord> MailIndex(Files& files) {
  std::optional<std::string> bytes = ReadFileIfAny(files, kMailIndexName, kMaxMailIndexBytes);
  return bytes ? DecodeMailIndex(*bytes) : std::vector<MailCntlRecord>{};
}

// Whether the compaction would write: a short index, or free slots among its records.
bool MailWouldChange(Files& files) {
  std::optional<std::string> bytes = ReadFileIfAny(files, kMailIndexName, kMaxMailIndexBytes);
  if (!bytes || bytes->empty()) return false;
  std::vector<MailCntlRecord> index = DecodeMailIndex(*bytes);
  return LettersInUse(index) < static_cast<std::int64_t>(index.size()) || index.empty();
}

bool WorkFilesExist(Files& files) {
  return !FilesMatching(files, "", {"Patch*.dat", "Junk*.*"}).empty();
}

// What one purge carries from step to step.
struct PurgeRun {
  Context& cx;
  bool unattended;
  PurgeOutcome& outcome;
  PurgeBackup backup;
  std::optional<int> log_file;
  // The open log, read once: every record the run reads comes from here and
  // every one it writes goes through it.
  std::optional<UserLogImage> log = std::nullopt;
  // TrovData as the look for links listed it, for the mends and the backup.
  FolderListing memory_folder = {};
};

// The wipe copies every file it removes; any other purge what it changes.
void BackUp(PurgeRun& run, const PurgeChanges& changes, bool wipes) {
  ShowScreenNow(run.cx);
  bool made = wipes ? run.backup.MakeOnce(BackupScope::kEveryDat, changes.players_deleted)
                    : run.backup.MakeOnce(changes);
  if (!made) return;
  run.outcome.backup_folder = run.backup.folder();
  if (run.unattended) {
    run.cx.machine.notices.Note(
        "trovutil: the game's files as they were before this purge are in " +
        run.outcome.backup_folder);
  }
}

PurgeChanges ChangesOf(const PurgePlan& plan, const std::vector<Trace>& traces) {
  PurgeChanges changes;
  changes.players_deleted = static_cast<std::int64_t>(plan.doomed.size());
  for (const DoomedPlayer& player : plan.doomed) changes.memory_of.push_back(player.record);
  for (const Trace& trace : traces) {
    if (trace.kind == Trace::Kind::kMemoryOfFreeRecord) changes.memory_of.push_back(trace.user);
  }
  return changes;
}

void CloseLog(PurgeRun& run) {
  if (run.log_file) run.cx.machine.files.Close(*run.log_file);
  run.log_file.reset();
  run.log.reset();
}

void ShowMissingLog(Context& cx) {
  Screen& screen = cx.machine.screen;
  screen.PrintLineAt(8, 10, "  I tried; but was unable to locate the file => \"Trov.Log\"");
  screen.PrintLineAt(10, 10, "  But not to worry .......... The Trov program will create one");
  screen.PrintLineAt(12, 10, "                            the first time the door is executed!");
  Delay(cx, 5);
}

void RefuseToDeleteEveryPlayer(PurgeRun& run, std::int64_t players) {
  CloseLog(run);
  run.outcome.refused = true;
  run.outcome.letters_after = run.outcome.letters_before;
  run.cx.machine.notices.Note(
      "trovutil: not purging: every one of the " + std::to_string(players) +
      " players would be deleted, which unattended is taken for a wrong clock "
      "(today is " +
      run.cx.machine.clock.Date() +
      "); nothing was changed. Check the date, or purge from the menu.");
}

// Every doomed player's letters and memory file first, then, with the index
// on the disk, their records: one flush for the whole run instead of one a
// player, and no freed record owns a letter after a power cut.
void DeletePlayers(PurgeRun& run, const std::vector<DoomedPlayer>& doomed) {
  if (!run.log_file || !run.log) return;  // called with the log open and read
  Context& cx = run.cx;
  // Only these deletions change the mail index until the loop ends.
  MailLetterMap letters;
  for (const DoomedPlayer& player : doomed) {
    ReportLine(cx, std::string(player.verdict == PurgeVerdict::kInactive
                                   ? "  Deleting Inactive User ... "
                                   : "  Deleting Visiting User ... ") +
                       player.name + " ... after" + NumberText(player.idle_days));
    ServiceEvents(cx);
    DeletePlayersBelongings(cx, *run.log_file, player.record, letters, &*run.log);
    Delay(cx, 2);
  }
  letters.FlushIndex(cx.machine.files);
  letters.CloseIndex(cx.machine.files);
  for (const DoomedPlayer& player : doomed) {
    FreePlayerRecord(cx, *run.log_file, player.record, &*run.log);
    ++run.outcome.players_deleted;
    --run.outcome.players_left;
  }
}

// After the deletions: every player gone wipes the players' files, else the
// mail is compacted.
void AfterDeletions(PurgeRun& run) {
  if (!run.log_file || !run.log) return;  // called with the log open and read
  Context& cx = run.cx;
  Files& files = cx.machine.files;
  float record_count = RecordQuotient(files, *run.log_file);
  if (record_count < 1) return;
  std::int64_t user_count = run.log->UserCount();
  run.outcome.players_left = user_count;
  ReportLine(cx);
  if (user_count < 1) {
    CloseLog(run);
    KillAllUserData(cx, "  No Users Left .... Killing all User Data Files");
    return;
  }
  ReportLine(cx, " " + NumberText(static_cast<long long>(user_count)) + " Users Left in" +
                     NumberText(record_count) + " Records");
  ReportLine(cx);
  ReportLine(cx, "  Starting User Log/Mail Record Compression");
  ReportLine(cx);
  Delay(cx, 2);
  CompressMail(cx);
}

// The purge from the open user log up to the clearing up of work files, which
// follows however this ends.
void PurgeFromOpenLog(PurgeRun& run, float idle_limit) {
  if (!run.log_file) return;  // called with the log open
  Context& cx = run.cx;
  Files& files = cx.machine.files;
  float record_count = RecordQuotient(files, *run.log_file);
  if (record_count < 1) return;
  run.log.emplace(files, *run.log_file);
  std::int64_t user_count = run.log->UserCount();
  run.outcome.players_before = run.outcome.players_left = user_count;
  run.outcome.letters_before = LettersInUse(MailIndex(files));
  if (user_count < 1) {
    CloseLog(run);
    BackUp(run, PurgeChanges{}, true);
    // The players' files all go; only the work files beside them are left to mend.
    MendTraces(cx, FindTraces(files, TraceScope::kFilesOnly));
    KillAllUserData(cx, "  No Users Found .... Killing all User Data Files");
    return;
  }
  ReportLine(cx, " " + NumberText(static_cast<long long>(user_count)) + " Users in" +
                     NumberText(record_count) + " Records");
  ReportLine(cx);
  PurgeRules rules;
  ReadPurgeRules(files, rules);
  rules.idle_limit = idle_limit;
  rules.today = DayNumber(cx.machine.clock.Date());
  PurgePlan plan = PlanPurge(run.log->Users(), rules, ReadKeepList(files, cx.keep_names));
  if (run.unattended && plan.DeletesEveryPlayer()) {
    RefuseToDeleteEveryPlayer(run, plan.players);
    return;
  }
  std::vector<Trace> traces = FindTraces(files, TraceScope::kAll, &*run.log, &run.memory_folder);
  if (!plan.doomed.empty() || !traces.empty() || MailWouldChange(files) || WorkFilesExist(files)) {
    PurgeChanges changes = ChangesOf(plan, traces);
    // The log as read, when the image holds all of it, is what the backup keeps.
    if (run.log && static_cast<std::int64_t>(run.log->Bytes().size()) == files.Lof(*run.log_file)) {
      changes.user_log_bytes = run.log->Bytes();
    }
    changes.memory_folder = &run.memory_folder;
    BackUp(run, changes, plan.DeletesEveryPlayer());
  }
  MendTraces(cx, traces, run.log_file, &*run.log);
  // A second copy freed is no letter removed.
  if (!traces.empty()) run.outcome.letters_before = LettersInUse(MailIndex(files));
  DeletePlayers(run, plan.doomed);
  AfterDeletions(run);
}

void ClearWorkFiles(PurgeRun& run) {
  Context& cx = run.cx;
  ReportLine(cx);
  ReportLine(cx, "  Starting DOS Delete of Trash .. Patch*.dat & Junk*.*");
  ReportLine(cx);
  CloseLog(run);
  RunCommand(cx, "del Patch*.dat");
  RunCommand(cx, "Del Junk*.*");
  run.outcome.letters_after = LettersInUse(MailIndex(cx.machine.files));
}

}  // namespace

void PurgeUsers(Context& cx) {
  if (cx.state.AutoMode != 0) {
    RunUnattendedPurge(cx);
    return;
  }
  Screen& screen = cx.machine.screen;
  screen.Clear();
  ReportLine(cx);
  ReportLine(cx, "  Delete Users that have not called in a certain # of days.");
  ReportLine(cx, "    Input 0 to simply quit");
  screen.Print("    Idle days before deletion is => ");
  float idle_limit = InputNumber(cx);
  if (idle_limit < 1) return;
  cx.state.AutoMode = 1;
  screen.Clear();
  PurgeOutcome outcome;
  PurgeIdlePlayers(cx, idle_limit, false, outcome);
}

void PurgeIdlePlayers(Context& cx, float idle_limit, bool unattended, PurgeOutcome& outcome) {
  ReportLine(cx);
  ReportLine(cx, "  => Trov Utility ... Automatic Clean Up Executing <=");
  ReportLine(cx);
  // Before the first write: a link of another account the run would have to
  // follow stops it with nothing changed.
  std::vector<FolderListing> listed;
  RefuseForeignLinks(cx.machine.files, {"", "TrovData", "TrovBackup"}, &listed);
  PurgeRun run{cx, unattended, outcome,
               PurgeBackup(cx.machine.files, cx.machine.clock, cx.machine.notices), std::nullopt};
  run.memory_folder = std::move(listed[1]);
  // Before the look at Trov.Log, which deletes an empty one.
  RefuseUnusableDataFiles(cx.machine.files);
  RefuseAfterStoppedRestore(cx.machine.files);
  if (FileExists(cx, kUserLogName) == 0) {
    ShowMissingLog(cx);
  } else {
    run.log_file = OpenUserLog(cx.machine.files);
    PurgeFromOpenLog(run, idle_limit);
  }
  if (outcome.refused) {
    cx.state.AutoMode = 0;
    return;
  }
  ClearWorkFiles(run);
  ReportLine(cx);
  ReportLine(cx, "  => Trov Automatic Clean Up Utility Finished <=");
  ReportLine(cx);
  cx.state.AutoMode = 0;
  Delay(cx, 5);
  cx.machine.screen.Clear();
}

}  // namespace trov

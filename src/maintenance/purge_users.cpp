#include "maintenance/purge_users.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "data/day_number.h"
#include "data/user_log.h"
#include "data/user_record.h"
#include "mail/compress_mail.h"
#include "mail/mail_letter_map.h"
#include "maintenance/game_files.h"
#include "maintenance/purge_backup.h"
#include "maintenance/purge_plan.h"
#include "maintenance/unattended_purge.h"
#include "platform/command_interpreter.h"
#include "console/console.h"
#include "console/line_input.h"
#include "console/number_text.h"
#include "users/zap_user.h"

namespace trov {
namespace {

void Line(Context& cx, std::string_view text = {}) { cx.m.screen.PrintLine(text); }

// A fixed command line; what it would show on the screen goes into the report.
void RunCommand(Context& cx, std::string_view command_line) {
  CommandResult result = RunCommandLine(cx.m.files, command_line);
  std::string_view output = result.screen_output;
  while (!output.empty()) {
    size_t end = output.find("\r\n");
    Line(cx, output.substr(0, end));
    output = end == std::string_view::npos ? std::string_view{} : output.substr(end + 2);
  }
}

float RecordQuotient(Files& files, int log_file) {
  return static_cast<float>(files.Lof(log_file)) / static_cast<float>(kUserRecordLength);
}

void KillAllUserData(Context& cx, const char* heading) {
  Line(cx, heading);
  cx.m.files.Kill(kUserLogName);
  RunCommand(cx, "Del *.dat");
  RunCommand(cx, "Del TrovData\\Game*.dat");
}

std::vector<MailCntlRecord> MailIndex(Files& files) {
  std::optional<std::string> bytes = ReadFileIfAny(files, kMailIndexName);
  return bytes ? DecodeMailIndex(*bytes) : std::vector<MailCntlRecord>{};
}

// Whether the compaction would write: a short index, or free slots among its records.
bool MailWouldChange(Files& files) {
  std::optional<std::string> bytes = ReadFileIfAny(files, kMailIndexName);
  if (!bytes || bytes->empty()) return false;
  std::vector<MailCntlRecord> index = DecodeMailIndex(*bytes);
  return LettersInUse(index) < static_cast<std::int64_t>(index.size()) || index.empty();
}

bool WorkFilesExist(Files& files) {
  return !FilesMatching(files, "", {"Patch*.dat", "Junk*.*"}).empty();
}

std::vector<UserRecord> ReadWholeLog(Files& files, int log_file, std::int64_t records) {
  std::vector<UserRecord> log;
  if (records < 1) return log;
  std::string bytes = files.GetRecords(log_file, 1, records);
  return DecodeUserLog(bytes);
}

}  // namespace

void PurgeUsers(Context& cx) {
  if (cx.state.AutoMode != 0) {
    RunUnattendedPurge(cx);
    return;
  }
  Screen& screen = cx.m.screen;
  screen.Clear();
  Line(cx);
  Line(cx, "  Delete Users that have not called in a certain # of days.");
  Line(cx, "    Input 0 to simply quit");
  screen.Print("    Idle days before deletion is => ");
  float idle_limit = InputNumber(cx);
  if (idle_limit < 1) return;
  cx.state.AutoMode = 1;
  screen.Clear();
  PurgeOutcome outcome;
  PurgeIdlePlayers(cx, idle_limit, false, outcome);
}

void PurgeIdlePlayers(Context& cx, float idle_limit, bool unattended, PurgeOutcome& outcome) {
  Screen& screen = cx.m.screen;
  Files& files = cx.m.files;
  Line(cx);
  Line(cx, "  => Trov Utility ... Automatic Clean Up Executing <=");
  Line(cx);

  PurgeBackup backup(files, cx.m.clock);
  auto back_up = [&](BackupScope scope) {
    if (!backup.MakeOnce(scope)) return;
    outcome.backup_folder = backup.folder();
    if (unattended) {
      std::fprintf(stderr, "trovutil: the game's files as they were before this purge are in %s\n",
                   outcome.backup_folder.c_str());
    }
  };
  std::optional<int> log_file;
  auto close_log = [&] {
    if (log_file) files.Close(*log_file);
    log_file.reset();
  };

  // Steps that end early go straight to the clearing up of work files.
  [&] {
    if (FileExists(cx, kUserLogName) == 0) {
      screen.Locate(8, 10);
      screen.PrintLine("  I tried; but was unable to locate the file => \"Trov.Log\"");
      screen.Locate(10, 10);
      screen.PrintLine("  But not to worry .......... The Trov program will create one");
      screen.Locate(12, 10);
      screen.PrintLine("                            the first time the door is executed!");
      Delay(cx, 5);
      return;
    }
    log_file = OpenUserLog(files);
    float record_count = RecordQuotient(files, *log_file);
    if (record_count < 1) return;
    std::int64_t user_count = UserCount(files, *log_file);
    outcome.players_before = outcome.players_left = user_count;
    outcome.letters_before = LettersInUse(MailIndex(files));
    if (user_count < 1) {
      close_log();
      back_up(BackupScope::kEveryDat);
      KillAllUserData(cx, "  No Users Found .... Killing all User Data Files");
      return;
    }
    Line(cx, " " + NumberText(static_cast<long long>(user_count)) + " Users in" +
                 NumberText(record_count) + " Records");
    Line(cx);
    PurgeRules rules;
    ReadPurgeRules(files, rules);
    rules.idle_limit = idle_limit;
    rules.today = DayNumber(cx.m.clock.Date());
    PurgePlan plan =
        PlanPurge(ReadWholeLog(files, *log_file, static_cast<std::int64_t>(record_count)), rules);

    if (unattended && plan.DeletesEveryPlayer()) {
      close_log();
      outcome.refused = true;
      outcome.letters_after = outcome.letters_before;
      std::fprintf(stderr,
                   "trovutil: not purging: every one of the %lld players would be deleted, "
                   "which unattended is taken for a wrong clock (today is %s); nothing was "
                   "changed. Check the date, or purge from the menu.\n",
                   static_cast<long long>(plan.players), cx.m.clock.Date().c_str());
      return;
    }
    if (!plan.doomed.empty() || MailWouldChange(files) || WorkFilesExist(files)) {
      back_up(plan.DeletesEveryPlayer() ? BackupScope::kEveryDat : BackupScope::kPlayerFiles);
    }

    // Only these deletions change the mail index until the loop ends.
    MailLetterMap letters;
    for (const DoomedPlayer& player : plan.doomed) {
      ServiceEvents(cx);
      Line(cx, std::string(player.verdict == PurgeVerdict::kInactive
                               ? "  Deleting Inactive User ... "
                               : "  Deleting Visiting User ... ") +
                   player.name + " ... after" + NumberText(player.idle_days));
      ZapUser(cx, *log_file, player.record, &letters);
      ++outcome.players_deleted;
      --outcome.players_left;
      Delay(cx, 2);
    }

    record_count = RecordQuotient(files, *log_file);
    if (record_count < 1) return;
    user_count = UserCount(files, *log_file);
    outcome.players_left = user_count;
    Line(cx);
    if (user_count < 1) {
      close_log();
      KillAllUserData(cx, "  No Users Left .... Killing all User Data Files");
      return;
    }
    Line(cx, " " + NumberText(static_cast<long long>(user_count)) + " Users Left in" +
                 NumberText(record_count) + " Records");
    Line(cx);
    Line(cx, "  Starting User Log/Mail Record Compression");
    Line(cx);
    Delay(cx, 2);
    CompressMail(cx);
  }();

  if (outcome.refused) {
    cx.state.AutoMode = 0;
    return;
  }
  Line(cx);
  Line(cx, "  Starting DOS Delete of Trash .. Patch*.dat & Junk*.*");
  Line(cx);
  close_log();
  RunCommand(cx, "del Patch*.dat");
  RunCommand(cx, "Del Junk*.*");
  outcome.letters_after = LettersInUse(MailIndex(files));
  Line(cx);
  Line(cx, "  => Trov Automatic Clean Up Utility Finished <=");
  Line(cx);
  cx.state.AutoMode = 0;
  Delay(cx, 5);
  screen.Clear();
}

}  // namespace trov

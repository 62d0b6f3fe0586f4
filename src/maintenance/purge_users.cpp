#include "maintenance/purge_users.h"

#include <cmath>
#include <optional>
#include <string>

#include "data/day_number.h"
#include "data/record_bytes.h"
#include "data/user_log.h"
#include "data/user_record.h"
#include "mail/compress_mail.h"
#include "mail/mail_letter_map.h"
#include "maintenance/purge_backup.h"
#include "platform/command_interpreter.h"
#include "shell/console/console.h"
#include "shell/console/line_input.h"
#include "shell/console/number_text.h"
#include "users/zap_user.h"

namespace trov {
namespace {

constexpr char kConfigName[] = "Trov.CFG";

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

// The start level and the turns per day: lines 7 and 8 of Trov.CFG. A missing
// or short file is a failure, before anything is deleted.
void ReadRules(Context& cx, PurgeRules& rules) {
  Files& files = cx.m.files;
  int number = files.FreeFile();
  files.OpenInput(number, kConfigName);
  for (int line = 1; line <= 6; ++line) files.LineInput(number);
  rules.start_level = static_cast<float>(NumericValue(files.LineInput(number)));
  rules.turns_per_day = static_cast<float>(NumericValue(files.LineInput(number)));
  files.Close(number);
}

float RecordQuotient(Files& files, int log_file) {
  return static_cast<float>(files.Lof(log_file)) / static_cast<float>(kUserRecordLength);
}

void KillAllUserData(Context& cx, const char* heading) {
  Line(cx, heading);
  cx.m.files.Kill("Trov.log");
  RunCommand(cx, "Del *.dat");
  RunCommand(cx, "Del TrovData\\Game*.dat");
}

}  // namespace

PurgeVerdict JudgePlayer(const UserRecord& player, const PurgeRules& rules, float* idle_days) {
  float days = std::fabs(DayNumber(player.LastDate) - rules.today);
  if (idle_days) *idle_days = days;
  if (days > rules.idle_limit) return PurgeVerdict::kInactive;
  bool visiting = player.Level == rules.start_level && player.Points <= 0 && days >= 10 &&
                  player.MovesLeft >= rules.turns_per_day && player.Cash <= 1000;
  return visiting ? PurgeVerdict::kVisiting : PurgeVerdict::kKeep;
}

void PurgeUsers(Context& cx) {
  Screen& screen = cx.m.screen;
  Files& files = cx.m.files;
  screen.Clear();
  PurgeRules rules;
  if (cx.state.AutoMode != 0) {
    rules.idle_limit = kUnattendedIdleLimit;
  } else {
    Line(cx);
    Line(cx, "  Delete Users that have not called in a certain # of days.");
    Line(cx, "    Input 0 to simply quit");
    screen.Print("    Idle days before deletion is => ");
    rules.idle_limit = InputNumber(cx);
    if (rules.idle_limit < 1) return;
    cx.state.AutoMode = 1;
    screen.Clear();
  }
  Line(cx);
  Line(cx, "  => Trov Utility ... Automatic Clean Up Executing <=");
  Line(cx);

  PurgeBackup backup(cx);
  std::optional<int> log_file;
  auto close_log = [&] {
    if (log_file) files.Close(*log_file);
    log_file.reset();
  };

  // Steps that end early go straight to the clearing up of work files.
  [&] {
    if (FileExists(cx, "Trov.Log") == 0) {
      screen.Locate(8, 10);
      screen.PrintLine("  I tried; but was unable to locate the file => \"Trov.Log\"");
      screen.Locate(10, 10);
      screen.PrintLine("  But not to worry .......... The Trov program will create one");
      screen.Locate(12, 10);
      screen.PrintLine("                            the first time the door is executed!");
      Delay(cx, 5);
      return;
    }
    log_file = OpenUserLog(files, "Trov.Log");
    float record_count = RecordQuotient(files, *log_file);
    if (record_count < 1) return;
    std::int64_t user_count = UserCount(files, *log_file);
    if (user_count < 1) {
      close_log();
      backup.MakeOnce();
      KillAllUserData(cx, "  No Users Found .... Killing all User Data Files");
      return;
    }
    Line(cx, " " + NumberText(static_cast<long long>(user_count)) + " Users in" +
                 NumberText(record_count) + " Records");
    Line(cx);
    ReadRules(cx, rules);
    rules.today = DayNumber(cx.m.clock.Date());
    // Only these deletions change the mail index until the loop ends.
    MailLetterMap letters;

    for (std::int64_t r = 1; r <= static_cast<std::int64_t>(record_count); ++r) {
      ServiceEvents(cx);
      UserRecord player = ReadUser(files, *log_file, r);
      if (player.Status != 1) continue;
      float idle_days = 0;
      PurgeVerdict verdict = JudgePlayer(player, rules, &idle_days);
      if (verdict == PurgeVerdict::kKeep) continue;
      backup.MakeOnce();
      Line(cx, std::string(verdict == PurgeVerdict::kInactive ? "  Deleting Inactive User ... "
                                                              : "  Deleting Visiting User ... ") +
                   TrimRight(player.UserName) + " ... after" + NumberText(idle_days));
      ZapUser(cx, r, *log_file, &letters);
      Delay(cx, 2);
    }

    record_count = RecordQuotient(files, *log_file);
    if (record_count < 1) return;
    user_count = UserCount(files, *log_file);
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

  Line(cx);
  Line(cx, "  Starting DOS Delete of Trash .. Patch*.dat & Junk*.*");
  Line(cx);
  close_log();
  RunCommand(cx, "del Patch*.dat");
  RunCommand(cx, "Del Junk*.*");
  Line(cx);
  Line(cx, "  => Trov Automatic Clean Up Utility Finished <=");
  Line(cx);
  cx.state.AutoMode = 0;
  Delay(cx, 5);
  screen.Clear();
}

}  // namespace trov

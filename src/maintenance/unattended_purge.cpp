/*
 * Runs the idle-player purge with nobody at the screen and turns its result into an exit status
 * and a system log line. RunUnattendedPurge lets PurgeIdlePlayers fill a PurgeOutcome, SummaryOf
 * condenses that into a PurgeSummary, and LogUnattendedRun sends it off. A Failure or Interrupted
 * from the purge takes the same path before it is rethrown.
 */
#include "maintenance/unattended_purge.h"

#include <filesystem>
#include <system_error>

#include "maintenance/purge_users.h"
#include "platform/failure.h"
#include "platform/signals.h"

namespace trov {
namespace {

constexpr int kExitReportLost = 1;

std::string GameDirectory(Files& files) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(files.root(), error);
  if (error) return files.root();
  std::string text = path.lexically_normal().string();
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

PurgeSummary SummaryOf(const std::string& directory, const std::string& date,
                       const PurgeOutcome& outcome) {
  PurgeSummary summary;
  summary.game_directory = directory;
  summary.date = date;
  summary.players_deleted = outcome.players_deleted;
  summary.players_left = outcome.players_left;
  // 40 letters before and 33 after give 7 removed; a negative difference is reported as 0.
  summary.letters_removed = outcome.letters_before - outcome.letters_after;
  if (summary.letters_removed < 0) summary.letters_removed = 0;
  summary.backup_folder = outcome.backup_folder;
  return summary;
}

}  // namespace

int RunUnattendedPurge(Context& cx, PurgeSummary* summary) {
  std::string directory = GameDirectory(cx.machine.files);
  int idle_days = cx.unattended_idle_days;
  // Read once, so the opening note and the log line carry the same date even if the run crosses
  // midnight.
  const std::string date = cx.machine.clock.Date();
  cx.machine.notices.Note("trovutil: unattended purge of " + directory + " on " + date + " at " +
                          cx.machine.clock.Time() + ", idle limit " + std::to_string(idle_days) +
                          " days");
  cx.state.AutoMode = 1;
  cx.machine.screen.Clear();
  // Declared outside the try block so that the handlers can still report what was done before the
  // purge stopped.
  PurgeOutcome outcome;
  int status = 0;
  auto finish = [&](int exit_status) {
    PurgeSummary done = SummaryOf(directory, date, outcome);
    LogUnattendedRun(cx.machine.notices, done, exit_status);
    if (summary) *summary = done;
  };
  try {
    PurgeIdlePlayers(cx, static_cast<float>(idle_days), true, outcome);
  } catch (const Failure&) {
    // The letters the failed run had removed are not counted.
    outcome.letters_after = outcome.letters_before;
    finish(1);
    throw;
  } catch (const Interrupted& interrupted) {
    // letters_after starts at 0 and may not be filled in yet; with 40 letters before, the
    // difference would then claim 40 removed. Making the two equal reports 0.
    outcome.letters_after = outcome.letters_before;
    finish(128 + interrupted.signal_number());
    throw;
  }
  if (outcome.refused) status = kExitPurgeRefused;
  // A report lost on the way is a failed run, which the log line says too.
  cx.machine.display.Present(cx.machine.screen);
  // Checked after Present, so that a loss while showing this last screen counts too. It replaces
  // the status set above.
  if (!cx.machine.display.OutputFailure().empty()) status = kExitReportLost;
  finish(status);
  return status;
}

std::string UnattendedLogLine(const PurgeSummary& summary, int exit_status) {
  std::string line = "unattended purge of " + summary.game_directory +
                     (summary.date.empty() ? std::string() : " on " + summary.date) + ": ";
  // A purge that never started has no counts to give, so the reason takes their place.
  if (!summary.not_run.empty()) {
    return line + "not run, " + summary.not_run + ", exit status " + std::to_string(exit_status);
  }
  return line + std::to_string(summary.players_deleted) + " players deleted, " +
         std::to_string(summary.players_left) + " left, " +
         std::to_string(summary.letters_removed) + " letters removed, backup " +
         (summary.backup_folder.empty() ? std::string("none") : summary.backup_folder) +
         ", exit status " + std::to_string(exit_status);
}

void LogUnattendedRun(Notices& notices, const PurgeSummary& summary, int exit_status) {
  notices.SystemLog(UnattendedLogLine(summary, exit_status), exit_status != 0);
}

}  // namespace trov

#pragma once
// The purge that a nightly job starts: it tells standard error where and when
// it runs, refuses to delete every player, and leaves one line in the system
// log (ident "trovutil") however it ends: finished, refused, failed or
// interrupted. The shell needs to call nothing more for the log line.

#include <cstdint>
#include <string>

#include "console/context.h"
#include "platform/notices.h"

namespace trov {

inline constexpr int kExitPurgeRefused = 1;

struct PurgeSummary {
  std::string game_directory;
  std::string date;     // the run's mm-dd-yyyy, the day its idle days count to
  std::string not_run;  // why the purge never started (the shell's refusals); empty when it ran
  std::int64_t players_deleted = 0;
  std::int64_t players_left = 0;
  std::int64_t letters_removed = 0;
  std::string backup_folder;  // empty when none was made
};

// Runs the purge with the idle limit cx.unattended_idle_days; returns the exit
// status: 0, or kExitPurgeRefused when it would have deleted every player and
// so changed nothing, or when its report did not reach the display's place
// (standard output full). A Failure or a signal is passed on after the log line.
int RunUnattendedPurge(Context& cx, PurgeSummary* summary = nullptr);

// The system log's line for a run that ended with `exit_status`.
std::string UnattendedLogLine(const PurgeSummary& summary, int exit_status);
// Sends it to the system log: informational for 0, an error otherwise.
void LogUnattendedRun(Notices& notices, const PurgeSummary& summary, int exit_status);

}  // namespace trov

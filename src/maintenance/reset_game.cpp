/*
 * Empties the game once a backup exists. ResetGame checks the data files, counts players and
 * letters, makes the backup and only then deletes, gathering results in one ResetSummary. On a
 * Failure or Interrupted that summary is logged and handed to the caller before the exception is
 * passed on.
 */
#include "maintenance/reset_game.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "data/mail_files.h"
#include "data/size_limits.h"
#include "data/user_record.h"
#include "maintenance/purge_backup.h"
#include "maintenance/purge_plan.h"
#include "platform/failure.h"
#include "platform/files/folder_files.h"
#include "platform/signals.h"

namespace trov {
namespace {

// For the log line: "/srv/trov/." normalizes to "/srv/trov/" and then loses its slash, while "/"
// alone stays. If the host cannot resolve the path, root is returned as given.
std::string AbsoluteFolder(const std::string& root) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(root, error);
  if (error) return root;
  std::string text = path.lexically_normal().string();
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// A file that does not exist leaves its count at 0.
void CountWhatGoes(Files& files, ResetSummary& summary) {
  if (std::optional<std::string> log = ReadFileIfAny(files, kUserLogName, kMaxUserLogBytes)) {
    for (const UserRecord& user : DecodeUserLog(*log)) summary.players += user.Status == 1;
  }
  if (std::optional<std::string> index = ReadFileIfAny(files, kMailIndexName, kMaxMailIndexBytes)) {
    summary.letters = LettersInUse(DecodeMailIndex(*index));
  }
}

// What the purge's wipe removes, and the work files every purge removes.
void Wipe(Files& files) {
  // Lives until the function returns, so it spans all four deletions.
  DeferSignals step;
  files.KillPattern(kUserLogName);
  files.KillPattern("*.dat");
  files.KillPattern("TrovData\\Game*.dat");
  files.KillPattern("Junk*.*");
}

}  // namespace

int ResetGame(Context& cx, ResetSummary* summary) {
  Files& files = cx.machine.files;
  ResetSummary done;
  done.game_directory = AbsoluteFolder(files.root());
  auto finish = [&](int exit_status) {
    cx.machine.notices.SystemLog(ResetLogLine(done, exit_status), exit_status != 0);
    if (summary) *summary = done;
  };
  try {
    // Before the first write, as the purge: nothing changes when a file is
    // not what it should be.
    RefuseForeignLinks(files, {"", "TrovData", "TrovBackup"});
    RefuseUnusableDataFiles(files);
    // Must run before Wipe, which deletes the files counted here.
    CountWhatGoes(files, done);
    PurgeBackup backup(files, cx.machine.clock, cx.machine.notices);
    backup.MakeOnce(BackupScope::kEveryDat, done.players);
    // Set only after MakeOnce has returned, so a failure up to that point is logged as "backup
    // none".
    done.backup_folder = backup.folder();
    cx.machine.notices.Note("trovutil: the game's files as they were before this reset are in " +
                            done.backup_folder);
    Wipe(files);
  } catch (const Failure&) {
    finish(1);
    throw;
  } catch (const Interrupted& interrupted) {
    // The shell's convention for a signal: SIGTERM, 15, gives 143.
    finish(128 + interrupted.signal_number());
    throw;
  }
  finish(0);
  return 0;
}

std::string ResetLogLine(const ResetSummary& summary, int exit_status) {
  // The counts were taken before the wipe, so they are reported as deleted only when the status is
  // 0.
  std::string what = exit_status == 0 ? std::to_string(summary.players) + " players and " +
                                            std::to_string(summary.letters) + " letters deleted"
                                      : std::string("stopped");
  return "reset of " + summary.game_directory + ": " + what + ", backup " +
         (summary.backup_folder.empty() ? std::string("none") : summary.backup_folder) +
         ", exit status " + std::to_string(exit_status);
}

}  // namespace trov

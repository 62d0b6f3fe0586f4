#pragma once
// Before a purge or a restore writes anything, the files it may delete or
// rewrite are copied into TrovBackup\yyyymmdd-hhmmss; the seven newest such
// folders are kept. A folder is filled under a work name and renamed when
// whole, so a folder with a stamp for its name is always a complete backup.

#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/files/files.h"
#include "platform/notices.h"

namespace trov {

inline constexpr char kBackupFolder[] = "TrovBackup";
inline constexpr char kBackupMemoryFolder[] = "TrovData";
inline constexpr int kBackupsKept = 7;

// "yyyymmdd-hhmmss" from the clock's mm-dd-yyyy and hh:mm:ss.
std::string BackupStamp(const std::string& date, const std::string& time);
// A backup folder's name: a stamp, or a stamp and "-N" when two fell in one second.
bool IsBackupStamp(std::string_view name);

enum class BackupScope {
  kPlayerFiles,  // Trov.Log, Mail*.dat, Patch*.dat, Junk*.*, TrovData\Game*.dat
  kEveryDat,     // the same and every *.dat of the game's folder, for the wipe
};

// The patterns of the game's folder that a backup of that scope copies; every
// backup holds at least those of kPlayerFiles, with TrovData\Game*.dat.
std::vector<std::string_view> BackupPatterns(BackupScope scope);

// Makes a new backup folder and returns its stamp. Memory files go into its
// own TrovData folder.
std::string MakeBackup(Files& files, Clock& clock, BackupScope scope);

// Removes every backup folder but the kBackupsKept newest by name, counting
// `made_now` among them whatever its name, and leftovers of unfinished ones.
// A folder that cannot be removed is reported in a notice.
void PruneBackups(Files& files, Notices& notices, const std::string& made_now);

// Removes a backup folder and what it holds.
void RemoveBackupFolder(Files& files, const std::string& dos_folder);

// The purge's backup: made at most once, before the purge's first write.
class PurgeBackup {
 public:
  PurgeBackup(Files& files, Clock& clock, Notices& notices)
      : files_(files), clock_(clock), notices_(notices) {}
  // True when this call made it.
  bool MakeOnce(BackupScope scope);
  bool made() const { return !stamp_.empty(); }
  // "TrovBackup/<stamp>" as the sysop types it, or empty while none is made.
  std::string folder() const;

 private:
  Files& files_;
  Clock& clock_;
  Notices& notices_;
  std::string stamp_;
};

}  // namespace trov

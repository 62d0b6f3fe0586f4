#pragma once
// Before a purge or a restore writes anything, the files it may delete or
// rewrite are copied into TrovBackup\yyyymmdd-hhmmss, with a manifest of them
// (backup_manifest.h); the seven newest such folders are kept. A folder is
// filled under a work name and renamed when whole, so a folder with a stamp
// for its name is always a complete backup.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/files/files.h"
#include "platform/files/folder_files.h"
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

// What a purge that leaves players is about to change, so that its backup
// holds just that: the user log and the mail files, which it may rewrite, the
// work files it deletes and the memory files named here.
struct PurgeChanges {
  // The users whose memory files go: the players deleted, and the free
  // records whose memory files the mends remove.
  std::vector<std::int64_t> memory_of;
  std::int64_t players_deleted = 0;
  // Trov.Log's bytes as the run read them, whole, when it has: the backup's
  // copy is written from them rather than read again.
  std::optional<std::string_view> user_log_bytes;
  // TrovData as the run listed it, when it has: no second listing.
  const FolderListing* memory_folder = nullptr;
};

// Makes a new backup folder of every file of the scope and returns its stamp.
// Memory files go into its own TrovData folder. `players_deleted` is for the
// manifest, which says each file is deleted when the run deletes them all
// (the wipe) and rewritten otherwise.
std::string MakeBackup(Files& files, Clock& clock, BackupScope scope,
                       std::int64_t players_deleted = 0, bool deletes_all = false);
// A backup of what the purge changes.
std::string MakeBackup(Files& files, Clock& clock, const PurgeChanges& changes);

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
  // True when this call made it. A scope backs up the whole game for a run
  // that deletes every player.
  bool MakeOnce(BackupScope scope, std::int64_t players_deleted);
  bool MakeOnce(const PurgeChanges& changes);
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

/*
 * Copies the files a purge or a full wipe is about to touch into a fresh stamped folder, then
 * thins out the older ones. Each MakeBackup overload gathers names and manifest entries into a
 * BackupContents, and WriteBackup turns that into a folder that is filled under a work name and
 * renamed last. PurgeBackup keeps the stamp, so a second request in the same run does nothing, and
 * it prunes only once the new backup is in place. A failure to copy reaches the caller, while an
 * old folder that cannot be removed only causes a notice.
 */
#include "maintenance/purge_backup.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "data/mail_files.h"
#include "data/memory_file.h"
#include "data/user_record.h"
#include "maintenance/backup_manifest.h"
#include "platform/failure.h"
#include "platform/files/dos_names.h"
#include "platform/files/file_copy.h"
#include "platform/files/folder_files.h"
#include "platform/files/whole_file.h"

namespace trov {
namespace {

// A name with this ending fails IsBackupStamp: in 20240305-140709.new position 15 holds a dot, and
// in 20240305-140709-2.new the part after the last dash is not all digits.
constexpr char kUnfinished[] = ".new";

std::string InBackups(std::string_view name) {
  return std::string(kBackupFolder) + "\\" + std::string(name);
}

bool IsDigits(std::string_view text) {
  // all_of is true for an empty range, so without the first test a stamp with a bare "-" at its
  // end would pass IsBackupStamp.
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsUnfinished(std::string_view name) {
  constexpr size_t n = sizeof kUnfinished - 1;
  // What precedes the ending must itself be a stamp, so PruneBackups leaves a folder such as
  // Old.new alone.
  return name.size() > n && name.substr(name.size() - n) == kUnfinished &&
         IsBackupStamp(name.substr(0, name.size() - n));
}

}  // namespace

// Cuts by position, so both strings need their full width: 03-05-2024 and 14:07:09 give
// 20240305-140709. With the year first and each part padded, sorting by name sorts by time, which
// PruneBackups relies on.
std::string BackupStamp(const std::string& date, const std::string& time) {
  // mm-dd-yyyy and hh:mm:ss
  return date.substr(6, 4) + date.substr(0, 2) + date.substr(3, 2) + "-" + time.substr(0, 2) +
         time.substr(3, 2) + time.substr(6, 2);
}

bool IsBackupStamp(std::string_view name) {
  // The length test comes first because indexing a shorter view at 8 would read past its end.
  if (name.size() < 15 || name[8] != '-' || !IsDigits(name.substr(0, 8)) ||
      !IsDigits(name.substr(9, 6))) {
    return false;
  }
  return name.size() == 15 || (name[15] == '-' && IsDigits(name.substr(16)));
}

std::vector<std::string_view> BackupPatterns(BackupScope scope) {
  std::vector<std::string_view> patterns = {kUserLogName, "Mail*.dat", "Patch*.dat", "Junk*.*"};
  // The other patterns stay needed beside this one, as the user log is no .dat file and Junk*.*
  // takes any extension.
  if (scope == BackupScope::kEveryDat) patterns.emplace_back("*.dat");
  return patterns;
}

namespace {

// What a backup is to hold: files of the game's folder and of TrovData, as
// the host spells them, and the manifest that names them.
struct BackupContents {
  // Leaves out the user log when user_log is set, so that it is not copied twice.
  std::vector<std::string> game_files;
  // The user log's copy from bytes in hand: its name as the host spells it.
  std::string user_log;
  // Only a view: the caller's bytes must stay alive and unchanged until WriteBackup returns.
  std::string_view user_log_bytes;
  // Bare names; the TrovData prefix is added only in the manifest.
  std::vector<std::string> memory_files;
  BackupManifest manifest;
};

// A memory file larger than its kind holds is refused before the first copy.
void RefuseOversizedMemoryFiles(Files& files, const std::vector<std::string>& names) {
  if (names.empty()) return;
  const std::string folder = files.HostPath(kBackupMemoryFolder);
  for (const std::string& name : names) {
    FileStatus status;
    // Looks at size alone: a file of exactly the limit passes, and so does one whose status cannot
    // be had or that is not regular.
    if (files.host().StatusOf(folder + "/" + name, true, status) == 0 && status.is_regular &&
        status.size > kMaxMemoryFileBytes) {
      RaiseTooLarge(std::string(kBackupMemoryFolder) + "\\" + name, status.size,
                    kMaxMemoryFileBytes);
    }
  }
}

std::string WriteBackup(Files& files, Clock& clock, const BackupContents& contents) {
  RefuseOversizedMemoryFiles(files, contents.memory_files);
  if (!files.FolderExists(kBackupFolder)) files.MakeFolder(kBackupFolder);
  std::string base = BackupStamp(clock.Date(), clock.Time());
  std::string stamp = base;
  // A second backup within the same second becomes base-2, the next base-3, so a finished backup
  // is not written over.
  for (int n = 2; files.FolderExists(InBackups(stamp)); ++n) stamp = base + "-" + std::to_string(n);

  std::string work = InBackups(stamp + kUnfinished);
  // Clears a leftover of the same work name, so that none of its files end up in this backup.
  if (files.FolderExists(work)) RemoveBackupFolder(files, work);
  files.MakeFolder(work);
  try {
    // The work name alone keeps a half-made backup from counting, so the
    // copies go under their final names and are flushed all at once.
    CopyFilesIntoNewFolder(files, "", contents.game_files, work);
    if (!contents.user_log.empty()) {
      WriteCopyIntoNewFolder(files, contents.user_log, contents.user_log_bytes, work,
                             contents.user_log);
    }
    // The memory folder, if there is one, goes in front, so the flush gets the inner folder before
    // the one that holds it.
    std::vector<std::string> made = {work};
    if (!contents.memory_files.empty()) {
      std::string memory_folder = work + "\\" + kBackupMemoryFolder;
      files.MakeFolder(memory_folder);
      CopyFilesIntoNewFolder(files, "TrovData", contents.memory_files, memory_folder);
      made.insert(made.begin(), memory_folder);
    }
    ReplaceFileWhole(files, work + "\\" + kBackupManifestName, EncodeManifest(contents.manifest));
    // The flush has to precede the rename; otherwise a power cut could leave a folder with a
    // finished name whose files never reached the disk.
    FlushNewFolders(files, made);
    RenameFolder(files, work, InBackups(stamp));
    // The rename changed an entry of the parent folder, so that is synced as well.
    SyncFolder(files, kBackupFolder);
  } catch (const Failure&) {
    // Leave no half-made backup that a later run could take for a whole one.
    try {
      // If this fails too, the leftover still has its work name, and a later PruneBackups tries
      // again.
      RemoveBackupFolder(files, work);
    } catch (const Failure&) {
    }
    // The inner handler is done by now, so this passes on the failure that stopped the backup, not
    // one from the cleanup.
    throw;
  }
  return stamp;
}

// Gives every gathered file the same change. It does not look at user_log, which the overload that
// calls it leaves empty.
void AddToManifest(BackupContents& contents, BackupChange change) {
  for (const std::string& name : contents.game_files) {
    contents.manifest.files.push_back({change, name});
  }
  for (const std::string& name : contents.memory_files) {
    contents.manifest.files.push_back({change, "TrovData\\" + name});
  }
}

}  // namespace

std::string MakeBackup(Files& files, Clock& clock, BackupScope scope, std::int64_t players_deleted,
                       bool deletes_all) {
  // A file the sysop keeps elsewhere through a link is rewritten through it,
  // so the backup holds what the link leads to.
  BackupContents contents;
  contents.game_files = FilesMatching(files, "", BackupPatterns(scope), LinkedFiles::kIncluded);
  contents.memory_files = FilesMatching(files, "TrovData", {"Game*.dat"}, LinkedFiles::kIncluded);
  contents.manifest.holds = BackupHolds::kWhole;
  contents.manifest.players_deleted = players_deleted;
  AddToManifest(contents, deletes_all ? BackupChange::kDeleted : BackupChange::kRewritten);
  return WriteBackup(files, clock, contents);
}

std::string MakeBackup(Files& files, Clock& clock, const PurgeChanges& changes) {
  BackupContents contents;
  contents.manifest.holds = BackupHolds::kChanged;
  contents.manifest.players_deleted = changes.players_deleted;
  std::vector<std::string> rewritten =
      FilesMatching(files, "", {kUserLogName, "Mail*.dat"}, LinkedFiles::kIncluded);
  for (std::string_view name : {std::string_view(kUserLogName), std::string_view(kMailIndexName),
                                std::string_view(kMailTextName)}) {
    // Names are compared without case because the listing has the host's spelling: TROV.LOG counts
    // as the user log being there.
    bool there = std::any_of(rewritten.begin(), rewritten.end(), [&](const std::string& file) {
      return SameNameIgnoringCase(file, name);
    });
    if (!there) contents.manifest.files.push_back({BackupChange::kAbsent, std::string(name)});
  }
  for (const std::string& name : rewritten) {
    contents.manifest.files.push_back({BackupChange::kRewritten, name});
  }
  std::vector<std::string> work_files =
      FilesMatching(files, "", {"Patch*.dat", "Junk*.*"}, LinkedFiles::kIncluded);
  for (const std::string& name : work_files) {
    contents.manifest.files.push_back({BackupChange::kDeleted, name});
  }
  for (const std::string& name : rewritten) {
    // The log already has its manifest entry from the loop above; this only decides whether its
    // copy comes from memory or from the disk.
    if (changes.user_log_bytes && SameNameIgnoringCase(name, kUserLogName)) {
      contents.user_log = name;
      contents.user_log_bytes = *changes.user_log_bytes;
    } else {
      contents.game_files.push_back(name);
    }
  }
  contents.game_files.insert(contents.game_files.end(), work_files.begin(), work_files.end());

  // One listing of TrovData finds every memory file that goes, however spelt.
  if (!changes.memory_of.empty()) {
    // A set, so a user named twice in memory_of does no harm and each file needs just one lookup.
    std::unordered_set<std::int64_t> doomed(changes.memory_of.begin(), changes.memory_of.end());
    for (const std::string& name :
         changes.memory_folder
             ? FilesMatching(files, *changes.memory_folder, {"Game*.dat"}, LinkedFiles::kIncluded)
             : FilesMatching(files, "TrovData", {"Game*.dat"}, LinkedFiles::kIncluded)) {
      if (doomed.contains(MemoryFileUser(name))) {
        contents.memory_files.push_back(name);
        contents.manifest.files.push_back({BackupChange::kDeleted, "TrovData\\" + name});
      }
    }
  }
  return WriteBackup(files, clock, contents);
}

// Serves half-made folders too, where the inner memory folder may not exist yet, hence the test
// before removing it.
void RemoveBackupFolder(Files& files, const std::string& dos_folder) {
  std::string memory = dos_folder + "\\" + kBackupMemoryFolder;
  if (files.FolderExists(memory)) files.RemoveFolder(memory);
  files.RemoveFolder(dos_folder);
}

void PruneBackups(Files& files, Notices& notices, const std::string& made_now) {
  std::vector<std::string> others, unfinished;
  for (const Files::FolderEntry& entry : files.ListFolder(kBackupFolder)) {
    if (!entry.is_folder) continue;
    if (IsUnfinished(entry.name)) unfinished.push_back(entry.name);
    if (IsBackupStamp(entry.name) && entry.name != made_now) others.push_back(entry.name);
  }
  // Newest first by name; the one just made counts first, whatever the clock said.
  std::sort(others.rbegin(), others.rend());
  std::vector<std::string> doomed = unfinished;
  // The new backup takes one of the kept places. With 7 kept, others[0] to others[5] stay and
  // removal starts at index 6, so nine others lose three.
  for (size_t i = kBackupsKept - 1; i < others.size(); ++i) doomed.push_back(others[i]);
  for (const std::string& name : doomed) {
    // Caught for each folder, so one that resists does not keep the rest from being removed.
    try {
      RemoveBackupFolder(files, InBackups(name));
    } catch (const Failure& failure) {
      notices.Note(std::string("trovutil: cannot remove the old backup ") + kBackupFolder + "/" +
                   name + " (" + failure.what() + "); going on");
    }
  }
}

bool PurgeBackup::MakeOnce(BackupScope scope, std::int64_t players_deleted) {
  if (made()) return false;
  // If MakeBackup throws, stamp_ stays empty and made() stays false, so nothing is pruned and no
  // backup is claimed.
  stamp_ = MakeBackup(files_, clock_, scope, players_deleted, true);
  PruneBackups(files_, notices_, stamp_);
  return true;
}

bool PurgeBackup::MakeOnce(const PurgeChanges& changes) {
  if (made()) return false;
  stamp_ = MakeBackup(files_, clock_, changes);
  PruneBackups(files_, notices_, stamp_);
  return true;
}

std::string PurgeBackup::folder() const {
  return made() ? std::string(kBackupFolder) + "/" + stamp_ : std::string();
}

}  // namespace trov

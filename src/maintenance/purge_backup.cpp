#include "maintenance/purge_backup.h"

#include <algorithm>
#include <vector>

#include "data/user_record.h"
#include "platform/failure.h"
#include "platform/files/file_copy.h"
#include "platform/files/folder_files.h"

namespace trov {
namespace {

constexpr char kUnfinished[] = ".new";

std::string InBackups(std::string_view name) {
  return std::string(kBackupFolder) + "\\" + std::string(name);
}

bool IsDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsUnfinished(std::string_view name) {
  constexpr size_t n = sizeof kUnfinished - 1;
  return name.size() > n && name.substr(name.size() - n) == kUnfinished &&
         IsBackupStamp(name.substr(0, name.size() - n));
}

}  // namespace

std::string BackupStamp(const std::string& date, const std::string& time) {
  // mm-dd-yyyy and hh:mm:ss
  return date.substr(6, 4) + date.substr(0, 2) + date.substr(3, 2) + "-" + time.substr(0, 2) +
         time.substr(3, 2) + time.substr(6, 2);
}

bool IsBackupStamp(std::string_view name) {
  if (name.size() < 15 || name[8] != '-' || !IsDigits(name.substr(0, 8)) ||
      !IsDigits(name.substr(9, 6))) {
    return false;
  }
  return name.size() == 15 || (name[15] == '-' && IsDigits(name.substr(16)));
}

std::vector<std::string_view> BackupPatterns(BackupScope scope) {
  std::vector<std::string_view> patterns = {kUserLogName, "Mail*.dat", "Patch*.dat", "Junk*.*"};
  if (scope == BackupScope::kEveryDat) patterns.emplace_back("*.dat");
  return patterns;
}

std::string MakeBackup(Files& files, Clock& clock, BackupScope scope) {
  // A file the sysop keeps elsewhere through a link is rewritten through it,
  // so the backup holds what the link leads to.
  std::vector<std::string> game_files =
      FilesMatching(files, "", BackupPatterns(scope), LinkedFiles::kIncluded);
  std::vector<std::string> memory_files =
      FilesMatching(files, "TrovData", {"Game*.dat"}, LinkedFiles::kIncluded);

  if (!files.FolderExists(kBackupFolder)) files.MakeFolder(kBackupFolder);
  std::string base = BackupStamp(clock.Date(), clock.Time());
  std::string stamp = base;
  for (int n = 2; files.FolderExists(InBackups(stamp)); ++n) stamp = base + "-" + std::to_string(n);

  std::string work = InBackups(stamp + kUnfinished);
  if (files.FolderExists(work)) RemoveBackupFolder(files, work);
  files.MakeFolder(work);
  try {
    // The work name alone keeps a half-made backup from counting, so the
    // copies go under their final names and are flushed all at once.
    CopyFilesIntoNewFolder(files, "", game_files, work);
    std::vector<std::string> made = {work};
    if (!memory_files.empty()) {
      std::string memory_folder = work + "\\" + kBackupMemoryFolder;
      files.MakeFolder(memory_folder);
      CopyFilesIntoNewFolder(files, "TrovData", memory_files, memory_folder);
      made.insert(made.begin(), memory_folder);
    }
    FlushNewFolders(files, made);
    RenameFolder(files, work, InBackups(stamp));
    SyncFolder(files, kBackupFolder);
  } catch (const Failure&) {
    // Leave no half-made backup that a later run could take for a whole one.
    try {
      RemoveBackupFolder(files, work);
    } catch (const Failure&) {
    }
    throw;
  }
  return stamp;
}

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
  for (size_t i = kBackupsKept - 1; i < others.size(); ++i) doomed.push_back(others[i]);
  for (const std::string& name : doomed) {
    try {
      RemoveBackupFolder(files, InBackups(name));
    } catch (const Failure& failure) {
      notices.Note(std::string("trovutil: cannot remove the old backup ") + kBackupFolder + "/" +
                   name + " (" + failure.what() + "); going on");
    }
  }
}

bool PurgeBackup::MakeOnce(BackupScope scope) {
  if (made()) return false;
  stamp_ = MakeBackup(files_, clock_, scope);
  PruneBackups(files_, notices_, stamp_);
  return true;
}

std::string PurgeBackup::folder() const {
  return made() ? std::string(kBackupFolder) + "/" + stamp_ : std::string();
}

}  // namespace trov

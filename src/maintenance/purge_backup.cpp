#include "maintenance/purge_backup.h"

#include <string_view>
#include <vector>

#include "data/mail_files.h"
#include "data/user_record.h"
#include "platform/dos_names.h"
#include "platform/file_copy.h"

namespace trov {
namespace {

bool IsStampName(std::string_view name) {
  if (name.size() < 15 || name[8] != '-') return false;
  for (size_t i = 0; i < 15; ++i) {
    if (i != 8 && (name[i] < '0' || name[i] > '9')) return false;
  }
  return true;
}

void KeepNewest(Files& files) {
  std::vector<std::string> stamps;
  for (const Files::FolderEntry& entry : files.ListFolder(kBackupFolder)) {
    if (entry.is_folder && IsStampName(entry.name)) stamps.push_back(entry.name);
  }
  // ListFolder sorts by name, which for these names is by time.
  for (size_t i = 0; i + kBackupsKept < stamps.size(); ++i) {
    files.RemoveFolder(std::string(kBackupFolder) + "\\" + stamps[i]);
  }
}

}  // namespace

std::string BackupStamp(const std::string& date, const std::string& time) {
  // mm-dd-yyyy and hh:mm:ss
  return date.substr(6, 4) + date.substr(0, 2) + date.substr(3, 2) + "-" + time.substr(0, 2) +
         time.substr(3, 2) + time.substr(6, 2);
}

void PurgeBackup::MakeOnce() {
  if (made_) return;
  Files& files = cx_.m.files;
  if (!files.FolderExists(kBackupFolder)) files.MakeFolder(kBackupFolder);
  std::string stamp = BackupStamp(cx_.m.clock.Date(), cx_.m.clock.Time());
  std::string folder = std::string(kBackupFolder) + "\\" + stamp;
  for (int n = 2; files.FolderExists(folder); ++n) {
    folder = std::string(kBackupFolder) + "\\" + stamp + "-" + std::to_string(n);
  }
  files.MakeFolder(folder);
  for (std::string_view name : {kUserLogName, kMailIndexName, kMailTextName}) {
    if (files.Exists(name)) CopyDosFile(files, name, folder + "\\" + std::string(name));
  }
  if (files.FolderExists("TrovData")) {
    // The folder is new, so each copy is named as it is: looking for another
    // spelling would list the growing folder once per memory file.
    std::string folder_path = files.HostPath(folder);
    for (const Files::FolderEntry& entry : files.ListFolder("TrovData")) {
      if (!entry.is_folder && MatchesDosPattern("Game*.dat", entry.name)) {
        CopyDosFileToHostPath(files, "TrovData\\" + entry.name, folder_path + "/" + entry.name);
      }
    }
  }
  KeepNewest(files);
  made_ = true;
}

}  // namespace trov

#include "maintenance/backup_restore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <vector>

#include "data/mail_files.h"
#include "data/restore_marker.h"
#include "data/user_record.h"
#include "maintenance/backup_manifest.h"
#include "maintenance/purge_backup.h"
#include "maintenance/purge_plan.h"
#include "platform/failure.h"
#include "platform/files/file_copy.h"
#include "platform/files/folder_files.h"
#include "platform/files/staged_copies.h"
#include "platform/files/whole_file.h"

namespace trov {
namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
void ReportLine(Context& cx, const std::string& text = {}) { cx.machine.screen.PrintLine(text); }

std::string InBackups(const std::string& stamp) {
  return std::string(kBackupFolder) + "\\" + stamp;
}

std::vector<std::string> StampsNewestFirst(Files& files) {
  std::vector<std::string> stamps;
  if (!files.FolderExists(kBackupFolder)) return stamps;
  for (const Files::FolderEntry& entry : files.ListFolder(kBackupFolder)) {
    // A name ending in ".new" fails the stamp test, so a half-made backup is not offered.
    if (entry.is_folder && IsBackupStamp(entry.name)) stamps.push_back(entry.name);
  }
  // Sorting through reverse iterators gives descending order; as a stamp runs from year down to
  // second, the order of the text is the order of time.
  std::sort(stamps.rbegin(), stamps.rend());
  return stamps;
}

// "yyyymmdd-hhmmss" as the clock writes date and time.
std::string StampDate(const std::string& stamp) {
  // Only the first 15 characters are read, so a "-2" at the end of a stamp does not show in the
  // date.
  return stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + "-" + stamp.substr(0, 4) + " " +
         stamp.substr(9, 2) + ":" + stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
}

// One file to put back: where it lies in the backup and its DOS name in the game.
struct RestoredFile {
  std::string from;
  std::string to;
};

// Memory files first; the files that point at others go in after them: the
// letters' text before the index, and the user log last.
void PutInRestoreOrder(std::vector<RestoredFile>& restored) {
  auto rank = [](const std::string& name) {
    if (name.rfind("TrovData\\", 0) == 0) return 0;
    if (SameNameIgnoringCase(name, kUserLogName)) return 3;
    if (SameNameIgnoringCase(name, kMailIndexName)) return 2;
    return 1;
  };
  std::stable_sort(
      restored.begin(), restored.end(),
      [&](const RestoredFile& a, const RestoredFile& b) { return rank(a.to) < rank(b.to); });
}

// The manifest of a backup, none for one made before there were manifests,
// or a fault saying why it cannot be read.
std::optional<BackupManifest> ManifestOf(Files& files, const std::string& stamp,
                                         std::string& fault) {
  std::vector<std::string> found = FilesMatching(files, InBackups(stamp), {kBackupManifestName});
  if (found.empty()) return std::nullopt;
  constexpr std::int64_t kMaxManifestBytes = 8 << 20;
  std::optional<std::string> text =
      ReadFileIfAny(files, InBackups(stamp) + "\\" + found.front(), kMaxManifestBytes);
  if (!text) return std::nullopt;
  std::optional<BackupManifest> manifest = DecodeManifest(*text, fault);
  if (!manifest) fault = "has a manifest this program did not write (" + fault + ")";
  return manifest;
}

// Memory files last a flat folder of their own in older backups.
std::vector<RestoredFile> FilesOfBackup(Files& files, const std::string& stamp) {
  std::string folder = InBackups(stamp);
  std::string memory = folder + "\\" + kBackupMemoryFolder;
  bool has_memory_folder = files.FolderExists(memory);
  std::vector<RestoredFile> memory_files, others;
  for (const std::string& name : FilesMatching(files, folder, {"*.*", "*"})) {
    if (SameNameIgnoringCase(name, kBackupManifestName)) continue;
    bool legacy_memory = !has_memory_folder && MatchesDosPattern("Game*.dat", name);
    (legacy_memory ? memory_files : others)
        .push_back({folder + "\\" + name, legacy_memory ? "TrovData\\" + name : name});
  }
  for (const std::string& name : FilesMatching(files, memory, {"*.*", "*"})) {
    memory_files.push_back({memory + "\\" + name, "TrovData\\" + name});
  }
  memory_files.insert(memory_files.end(), others.begin(), others.end());
  PutInRestoreOrder(memory_files);
  return memory_files;
}

// The files a backup with a manifest holds, or a fault naming the first one
// the manifest names and the folder lacks.
std::vector<RestoredFile> FilesOfManifest(Files& files, const std::string& stamp,
                                          const BackupManifest& manifest, std::string& fault) {
  std::string folder = InBackups(stamp);
  std::vector<RestoredFile> restored;
  for (const ManifestEntry& entry : manifest.files) {
    if (entry.change == BackupChange::kAbsent) continue;
    bool memory = entry.name.find('\\') != std::string::npos;
    std::string in_folder = memory ? folder + "\\" + kBackupMemoryFolder : folder;
    std::string name = memory ? entry.name.substr(entry.name.find('\\') + 1) : entry.name;
    std::vector<std::string> found = FilesMatching(files, in_folder, {name});
    if (found.empty()) {
      fault = "holds no " + entry.name + ", which its manifest names";
      return {};
    }
    restored.push_back({in_folder + "\\" + found.front(), entry.name});
  }
  PutInRestoreOrder(restored);
  return restored;
}

// The files the manifest says were not there, now present.
std::vector<std::string> FilesThatWereAbsent(Files& files, const BackupManifest& manifest) {
  std::vector<std::string> extra;
  for (const ManifestEntry& entry : manifest.files) {
    if (entry.change != BackupChange::kAbsent) continue;
    std::vector<std::string> found = FilesMatching(files, "", {entry.name});
    extra.insert(extra.end(), found.begin(), found.end());
  }
  return extra;
}

// The files that every backup would hold had they been there, now present
// but not in this backup: they came after it.
std::vector<std::string> FilesAfterTheBackup(Files& files,
                                             const std::vector<RestoredFile>& restored) {
  auto held = [&](const std::string& dos_name) {
    return std::any_of(restored.begin(), restored.end(), [&](const RestoredFile& file) {
      return SameNameIgnoringCase(file.to, dos_name);
    });
  };
  std::vector<std::string> extra;
  for (const std::string& name :
       FilesMatching(files, "", BackupPatterns(BackupScope::kPlayerFiles))) {
    if (!held(name)) extra.push_back(name);
  }
  for (const std::string& name : FilesMatching(files, "TrovData", {"Game*.dat"})) {
    if (!held("TrovData\\" + name)) extra.push_back("TrovData\\" + name);
  }
  return extra;
}

// A backup as the program makes it holds regular files, and a TrovData folder
// of them. Anything else there, a link above all (a restore run by root would
// copy what it points at into the game), is error 75 naming it, before
// anything is written. Other folders are not restored and not looked into.
void CheckBackupHoldsOnlyFiles(Files& files, const std::string& dos_folder, bool top) {
  HostFiles& host = files.host();
  const std::string path = files.HostPath(dos_folder);
  const std::string& shown = dos_folder;
  auto refuse = [&](const std::string& name, const char* what) {
    std::string named = name.empty() ? shown : shown + "\\" + name;
    Raise(error_code::kPathFileAccessError,
          "restore " + named + ": " + what + ", which no backup holds");
  };
  FileStatus status;
  if (host.StatusOf(path, false, status) != 0) {
    Raise(ErrorCodeForErrno(errno, true), "restore " + shown);
  }
  if (status.is_link) refuse("", "a link");
  std::vector<DirectoryEntry> entries;
  if (host.List(path, entries) != 0) Raise(ErrorCodeForErrno(errno, true), "restore " + shown);
  for (const DirectoryEntry& entry : entries) {
    if (entry.is_regular) continue;
    if (entry.is_directory) {
      if (top && SameNameIgnoringCase(entry.name, kBackupMemoryFolder)) {
        CheckBackupHoldsOnlyFiles(files, dos_folder + "\\" + entry.name, false);
      }
      continue;
    }
    FileStatus odd;
    bool link = host.StatusOf(path + "/" + entry.name, false, odd) == 0 && odd.is_link;
    refuse(entry.name, link ? "a link" : "not a regular file");
  }
}

// The bytes of the files a backup folder and its TrovData hold.
std::int64_t BackupBytes(Files& files, const std::string& stamp) {
  HostFiles& host = files.host();
  std::int64_t bytes = 0;
  for (const std::string& dos_folder :
       {InBackups(stamp), InBackups(stamp) + "\\" + kBackupMemoryFolder}) {
    if (!files.FolderExists(dos_folder)) continue;
    const std::string path = files.HostPath(dos_folder);
    std::vector<DirectoryEntry> entries;
    if (host.List(path, entries) != 0) continue;
    for (const DirectoryEntry& entry : entries) {
      FileStatus status;
      if (entry.is_regular && host.StatusOf(path + "/" + entry.name, false, status) == 0) {
        bytes += status.size;
      }
    }
  }
  return bytes;
}

// "930 bytes", "9.4 kB", "135.2 MB": short enough for the line to fit a screen.
std::string BytesText(std::int64_t bytes) {
  if (bytes < 1000) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  const char* units[] = {"kB", "MB", "GB", "TB"};
  double size = static_cast<double>(bytes) / 1000;
  int unit = 0;
  while (size >= 999.95 && unit < 3) {
    size /= 1000;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", size, units[unit]);
  return text;
}

}  // namespace

int ListBackups(Context& cx) {
  Files& files = cx.machine.files;
  std::vector<std::string> stamps = StampsNewestFirst(files);
  if (stamps.empty()) {
    ReportLine(cx, "  No backups in TrovBackup");
    return 0;
  }
  for (const std::string& stamp : stamps) {
    std::optional<std::string> log =
        ReadFileIfAny(files, InBackups(stamp) + "\\Trov.Log", kMaxUserLogBytes);
    std::string players = "no Trov.Log";
    if (log) {
      std::vector<UserRecord> records = DecodeUserLog(*log);
      long n = std::count_if(records.begin(), records.end(),
                             [](const UserRecord& r) { return r.Status == 1; });
      players = std::to_string(n) + (n == 1 ? " player" : " players");
    }
    std::string fault;
    std::optional<BackupManifest> manifest = ManifestOf(files, stamp, fault);
    std::string deleted = manifest        ? std::to_string(manifest->players_deleted) + " deleted"
                          : fault.empty() ? std::string("no manifest")
                                          : std::string("bad manifest");
    ReportLine(cx, "  " + stamp + "  " + StampDate(stamp) + "  " + players + "  " +
                       BytesText(BackupBytes(files, stamp)) + "  " + deleted);
  }
  return 0;
}

int RestoreBackup(Context& cx, const std::string& stamp) {
  Files& files = cx.machine.files;
  if (!IsBackupStamp(stamp) || !files.FolderExists(InBackups(stamp))) {
    cx.machine.notices.Note("trovutil: there is no backup '" + stamp +
                            "' in TrovBackup (--list-backups lists them)");
    cx.machine.notices.Note("Try 'trovutil --help'.");
    return kExitUsage;
  }
  CheckBackupHoldsOnlyFiles(files, InBackups(stamp), true);
  if (FilesMatching(files, InBackups(stamp), {kUserLogName}).empty()) {
    cx.machine.notices.Note(
        "trovutil: TrovBackup/" + stamp +
        " holds no Trov.Log, which every backup holds, so it is no backup of this "
        "program's; nothing was restored");
    return kExitFailure;
  }
  // The letters' index and their text are copied together or not at all: one
  // without the other is a backup that lost a file, and putting it back
  // would delete the live one that has no pair.
  bool has_index = !FilesMatching(files, InBackups(stamp), {kMailIndexName}).empty();
  bool has_text = !FilesMatching(files, InBackups(stamp), {kMailTextName}).empty();
  if (has_index != has_text) {
    const std::string held(has_index ? kMailIndexName : kMailTextName);
    const std::string lost(has_index ? kMailTextName : kMailIndexName);
    cx.machine.notices.Note("trovutil: TrovBackup/" + stamp + " holds " + held + " without " +
                            lost + ", which go together, so it is not whole; nothing was restored");
    return kExitFailure;
  }
  std::string fault;
  std::optional<BackupManifest> manifest = ManifestOf(files, stamp, fault);
  bool changes_only = manifest && manifest->holds == BackupHolds::kChanged;
  std::vector<RestoredFile> restored =
      changes_only ? FilesOfManifest(files, stamp, *manifest, fault) : FilesOfBackup(files, stamp);
  if (!fault.empty()) {
    cx.machine.notices.Note("trovutil: TrovBackup/" + stamp + " " + fault +
                            ", so it is not whole; nothing was restored");
    return kExitFailure;
  }
  // Whatever a restore may overwrite or remove is in this one.
  std::string undo = MakeBackup(files, cx.machine.clock, BackupScope::kEveryDat);
  // Copies a stopped run left behind take room and nothing else.
  RemoveLeftFreshFiles(files, "");
  RemoveLeftFreshFiles(files, "TrovData");
  // A backup of what a run changed leaves the rest of the game alone; one of
  // the whole game takes away what came after it.
  std::vector<std::string> extra =
      changes_only ? FilesThatWereAbsent(files, *manifest) : FilesAfterTheBackup(files, restored);
  if (!restored.empty() && !files.FolderExists("TrovData")) {
    bool needs_memory_folder =
        std::any_of(restored.begin(), restored.end(),
                    [](const RestoredFile& f) { return f.to.rfind("TrovData\\", 0) == 0; });
    if (needs_memory_folder) files.MakeFolder("TrovData");
  }

  // Only the renames after every copy is made change the game; while they
  // run, the marker tells the next run that the game is half restored.
  std::vector<CopyIntoPlace> copies;
  copies.reserve(restored.size());
  for (const RestoredFile& file : restored) copies.push_back({file.from, file.to});
  ReplaceFromCopies(files, copies,
                    [&] { ReplaceFileWhole(files, kRestoreMarkerName, stamp + "\r\n"); });
  for (const std::string& name : extra) files.Kill(name);
  if (files.FolderExists("TrovData")) SyncFolder(files, "TrovData");
  files.Kill(kRestoreMarkerName);
  SyncFolder(files, "");

  for (const RestoredFile& file : restored) ReportLine(cx, "  Restored " + file.to);
  for (const std::string& name : extra)
    ReportLine(cx, "  Removed " + name + ", which the backup does not hold");
  ReportLine(cx,
             "  Restored " + std::to_string(restored.size()) + " files from TrovBackup/" + stamp);
  ReportLine(cx, "  The files as they were before are in TrovBackup/" + undo);
  return 0;
}

}  // namespace trov

#pragma once
// The list a backup folder keeps of the files it holds and what the run that
// made it did to each, so a restore puts back just those. Backups made before
// there was a list hold the whole game and are restored as such.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trov {

inline constexpr char kBackupManifestName[] = "TROVUTIL.MAN";

enum class BackupHolds {
  kChanged,  // only what the run changes: the rest of the game is left alone
  kWhole,    // every player file, and files that came after it are removed
};

enum class BackupChange {
  kRewritten,  // the run may write it
  kDeleted,    // the run removes it
  kAbsent,     // not there when the backup was made: a restore removes it
};

struct ManifestEntry {
  BackupChange change = BackupChange::kRewritten;
  std::string name;  // as the game names it: "Trov.Log", "TrovData\Game12.dat"
};

struct BackupManifest {
  BackupHolds holds = BackupHolds::kWhole;
  std::int64_t players_deleted = 0;
  std::vector<ManifestEntry> files;
};

std::string EncodeManifest(const BackupManifest& manifest);

// The manifest, or nothing with `fault` saying why the text is none this
// program writes. A name outside the game's folder and TrovData, or of no
// file a backup holds, is such a fault: the folder can be written by others.
std::optional<BackupManifest> DecodeManifest(std::string_view text, std::string& fault);

}  // namespace trov

/*
 * Turns a backup's manifest into CRLF text and back. Three fixed lines come first: a heading, what
 * the backup holds and the count of deleted players. Then follows one line per file: a change
 * word, a blank and the name. Both directions use the same constants and ChangeWord, so a wording
 * changed there changes for writer and reader alike, and manifests already on disk no longer
 * decode. Decoding stops at the first line it cannot accept; encoding does not check the names it
 * is given.
 */
#include "maintenance/backup_manifest.h"

#include <charconv>

#include "maintenance/purge_backup.h"
#include "platform/files/dos_names.h"

namespace trov {
namespace {

constexpr std::string_view kHeading = "trovutil backup 1";
constexpr std::string_view kHoldsChanged = "holds what the run changes";
constexpr std::string_view kHoldsWhole = "holds the whole game";
constexpr std::string_view kPlayersDeleted = "players deleted ";
constexpr std::string_view kMemoryPrefix = "TrovData\\";

std::string_view ChangeWord(BackupChange change) {
  switch (change) {
    case BackupChange::kRewritten:
      return "rewritten";
    case BackupChange::kDeleted:
      return "deleted";
    case BackupChange::kAbsent:
      return "absent";
  }
  // Reached only by a value outside the enum, since each named one returns above.
  return "rewritten";
}

bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    // The cast matters where char is signed: a byte such as 0x84 would be negative there and be
    // refused as a control character.
    if (c == '\\' || c == '/' || c == ':' || c == '\0' || static_cast<unsigned char>(c) < ' ') {
      return false;
    }
  }
  return true;
}

bool MatchesAny(const std::vector<std::string_view>& patterns, std::string_view name) {
  for (std::string_view pattern : patterns) {
    if (MatchesDosPattern(pattern, name)) return true;
  }
  return false;
}

// A file a backup may hold: a player file of the game's folder, or a memory file.
bool IsBackedUpName(std::string_view name) {
  // Strictly longer, so the bare prefix is not taken for a memory file. In "TrovData\..\Game1.dat"
  // the rest is "..\Game1.dat", whose backslash IsPlainName refuses.
  if (name.size() > kMemoryPrefix.size() &&
      SameNameIgnoringCase(name.substr(0, kMemoryPrefix.size()), kMemoryPrefix)) {
    std::string_view file = name.substr(kMemoryPrefix.size());
    return IsPlainName(file) && MatchesDosPattern("Game*.dat", file);
  }
  return IsPlainName(name) && MatchesAny(BackupPatterns(BackupScope::kEveryDat), name);
}

std::optional<BackupChange> ChangeOfWord(std::string_view word) {
  for (BackupChange change :
       {BackupChange::kRewritten, BackupChange::kDeleted, BackupChange::kAbsent}) {
    if (word == ChangeWord(change)) return change;
  }
  return std::nullopt;
}

}  // namespace

std::string EncodeManifest(const BackupManifest& manifest) {
  std::string text;
  text.reserve(64 + manifest.files.size() * 32);
  text.append(kHeading).append("\r\n");
  text.append(manifest.holds == BackupHolds::kChanged ? kHoldsChanged : kHoldsWhole).append("\r\n");
  text.append(kPlayersDeleted).append(std::to_string(manifest.players_deleted)).append("\r\n");
  for (const ManifestEntry& entry : manifest.files) {
    text.append(ChangeWord(entry.change)).append(" ").append(entry.name).append("\r\n");
  }
  return text;
}

std::optional<BackupManifest> DecodeManifest(std::string_view text, std::string& fault) {
  BackupManifest manifest;
  int line_number = 0;
  bool holds_seen = false, deleted_seen = false;
  // Reports the current line_number, so each caller counts its line before failing.
  auto fail = [&](std::string_view why) {
    fault = "line " + std::to_string(line_number) + ": " + std::string(why);
    return std::nullopt;
  };
  while (!text.empty()) {
    size_t end = text.find("\r\n");
    if (end == std::string_view::npos) {
      ++line_number;
      return fail("not ended");
    }
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 2);
    ++line_number;
    if (line_number == 1) {
      if (line != kHeading) return fail("not a manifest of this program's");
      continue;
    }
    if (line_number == 2) {
      if (line != kHoldsChanged && line != kHoldsWhole) return fail("says not what it holds");
      manifest.holds = line == kHoldsChanged ? BackupHolds::kChanged : BackupHolds::kWhole;
      holds_seen = true;
      continue;
    }
    if (line_number == 3) {
      std::string_view count = line.substr(0, kPlayersDeleted.size()) == kPlayersDeleted
                                   ? line.substr(kPlayersDeleted.size())
                                   : std::string_view{};
      auto [ptr, error] =
          std::from_chars(count.data(), count.data() + count.size(), manifest.players_deleted);
      // The end check refuses trailing characters: "12x" parses as 12 but stops at the x. A line
      // without the prefix leaves an empty count and fails here too.
      if (count.empty() || error != std::errc() || ptr != count.data() + count.size() ||
          manifest.players_deleted < 0) {
        return fail("no count of players deleted");
      }
      deleted_seen = true;
      continue;
    }
    size_t blank = line.find(' ');
    // Only the first blank splits the line, so a name may hold blanks itself. Without a blank
    // there is no change word, and the return below keeps blank + 1 from being computed from npos.
    std::optional<BackupChange> change =
        blank == std::string_view::npos ? std::nullopt : ChangeOfWord(line.substr(0, blank));
    if (!change) return fail("neither rewritten, deleted nor absent");
    std::string_view name = line.substr(blank + 1);
    if (!IsBackedUpName(name)) return fail("names a file no backup holds");
    manifest.files.push_back({*change, std::string(name)});
  }
  if (!holds_seen || !deleted_seen) {
    ++line_number;
    return fail("cut short");
  }
  return manifest;
}

}  // namespace trov

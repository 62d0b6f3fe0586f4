/*
 * Reads the marker of a stopped restore and turns its presence into an error that names the
 * command to finish it.
 */
#include "data/restore_marker.h"

#include "platform/failure.h"
#include "platform/files/folder_files.h"

namespace trov {

std::optional<std::string> StoppedRestore(Files& files) {
  // A stamp and a line end; anything longer is no marker of ours.
  constexpr std::int64_t kMostBytes = 64;
  std::optional<std::string> bytes = ReadFileIfAny(files, kRestoreMarkerName, kMostBytes);
  if (!bytes) return std::nullopt;
  // A marker holding only line ends still counts as a stopped restore: the result is an empty
  // stamp, not nullopt.
  std::string stamp = *bytes;
  while (!stamp.empty() && (stamp.back() == '\n' || stamp.back() == '\r')) stamp.pop_back();
  return stamp;
}

void RefuseAfterStoppedRestore(Files& files, std::source_location where) {
  CallSite site(where);
  std::optional<std::string> stamp = StoppedRestore(files);
  if (!stamp) return;
  Raise(error_code::kPathFileAccessError,
        "a restore of TrovBackup/" + *stamp +
            " was stopped before it ended; run trovutil --restore=" + *stamp + " to finish it");
}

}  // namespace trov

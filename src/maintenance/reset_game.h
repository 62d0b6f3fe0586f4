#pragma once
// A new game: every player, letter and memory file goes, as the purge's wipe
// takes them when no player is left, after a backup of all of it that
// --restore puts back. One line goes to the system log however it ends.

#include <cstdint>
#include <string>

#include "console/context.h"

namespace trov {

struct ResetSummary {
  std::string game_directory;
  std::int64_t players = 0;  // records with Status 1 before
  std::int64_t letters = 0;  // letters in use before
  std::string backup_folder;
};

// Asks nothing (the caller has asked); returns the exit status, 0. A Failure
// or a signal is passed on after the log line.
int ResetGame(Context& cx, ResetSummary* summary = nullptr);

std::string ResetLogLine(const ResetSummary& summary, int exit_status);

}  // namespace trov

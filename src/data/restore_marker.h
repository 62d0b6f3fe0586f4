#pragma once
// TROVUTIL.RST stands in the game's folder while a restore puts files back:
// it holds the stamp of the backup being restored. A restore stopped among
// its renames leaves the game half restored (letters back beside a log that
// is not), which only the same restore run again makes whole; until then no
// run that writes may take the half for a game of its own.

#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include "platform/files/files.h"

namespace trov {

inline constexpr std::string_view kRestoreMarkerName = "TROVUTIL.RST";

// The stamp of the restore that was stopped, or nothing.
std::optional<std::string> StoppedRestore(Files& files);

// Error 75 telling the sysop to finish the stopped restore, when there is one.
void RefuseAfterStoppedRestore(Files& files,
                               std::source_location where = std::source_location::current());

}  // namespace trov

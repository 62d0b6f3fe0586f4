#pragma once
// The runs of the command line that feed the BBS (the score bulletin, the
// exports) and the reset for a new game. Each returns its exit status.

#include "console/context.h"
#include "shell/command_line.h"

namespace trov {

// The status of a folder that holds no game: nothing is read or written.
inline constexpr int kExitNotAGame = 1;

int RunBulletin(Context& cx, const CommandLine& line);
int RunExport(Context& cx, const CommandLine& line);
int RunReset(Context& cx, const CommandLine& line);

// "y" or "yes" in any case, and nothing else, says yes.
bool IsYes(const std::string& answer);

}  // namespace trov

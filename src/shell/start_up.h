#pragma once

#include "console/context.h"

namespace trov {

enum class RunOutcome {
  kQuit,                // the sysop chose Q
  kUnattendedFinished,  // the purge ran and returned
  kUnattendedRefused,   // the purge ended with status 1: it would have deleted every
                        // player and changed nothing, or its report was lost
};

// Sets up the screen, then either the unattended purge or the interactive run:
// sign-on, tune, banner, the sysop's mail, and the main menu until Q.
RunOutcome StartProgram(Context& cx, bool unattended);

// The main menu's loop, from the first MenuLogic until Q.
void MainLoop(Context& cx);

}  // namespace trov

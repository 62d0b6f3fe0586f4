#pragma once

#include "console/context.h"

namespace trov {

// What the unattended purge would do, touching nothing: prints to the screen
// (the plain transcript without a terminal) one line per player it would
// delete (user number, name, last date, idle days, which rule: idle, or a
// visit that never became play), the count of letters that would go, whether
// the wipe would happen, and the counts of the report. Returns the exit
// status (0).
int PreviewPurge(Context& cx, int idle_days);

}  // namespace trov

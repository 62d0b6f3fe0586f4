#pragma once

#include <cstdint>

#include "shell/console/context.h"

namespace trov {

// Deletes a player: letters, record slot and memory file; asks first unless
// the program runs unattended.
void ZapUser(Context& cx, std::int64_t record, int log_file);

}  // namespace trov

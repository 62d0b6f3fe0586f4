#pragma once

#include <cstdint>

#include "console/context.h"

namespace trov {

// Shows record `current_user`, or the next one in use; leaves the record shown
// in `current_user`, or 0 when the log holds no player.
void ShowUserStatus(Context& cx, int log_file, std::int64_t& current_user);

}  // namespace trov

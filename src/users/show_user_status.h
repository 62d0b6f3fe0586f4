#pragma once

#include <cstdint>

#include "console/context.h"

namespace trov {

// Shows record `current_user`, or the next one in use; leaves the record shown
// in `current_user`, or 0 when the log holds no player.
void ShowUserStatus(Context& cx, std::int64_t& current_user, int log_file);

}  // namespace trov

#pragma once

#include <cstdint>

#include "console/context.h"

namespace trov {

// What a player has seen of the current level, with the player's square and
// the items carried.
void ShowPlayerView(Context& cx, std::int64_t current_user, int log_file);

}  // namespace trov

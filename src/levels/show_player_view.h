#pragma once

#include <cstdint>

#include "console/context.h"

namespace trov {

// What a player has seen of the current level, with the player's square and
// the items carried.
void ShowPlayerView(Context& cx, int log_file, std::int64_t current_user);

}  // namespace trov

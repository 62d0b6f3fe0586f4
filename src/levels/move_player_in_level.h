#pragma once

#include <cstdint>

#include "console/context.h"

namespace trov {

// Moves the player square by square inside the drawing area of the current
// level, writing every accepted step at once.
void MovePlayerInLevel(Context& cx, int log_file, std::int64_t current_user);

}  // namespace trov

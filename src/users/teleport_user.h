#pragma once

#include <cstdint>

#include "console/context.h"

namespace trov {

// The transporter dialogue: puts the player on another level's landing
// square and rebuilds the player's memory file.
void TeleportUser(Context& cx, int log_file, std::int64_t current_user);

}  // namespace trov

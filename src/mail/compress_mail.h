#pragma once

#include <cstdint>

#include "shell/console/context.h"

namespace trov {

// Frees every letter to or from a departing player.
void DeleteUserMail(Context& cx, std::int64_t user, int log_file);
// Moves the letters into the lowest slots and cuts both mail files to them.
void CompressMail(Context& cx);

}  // namespace trov

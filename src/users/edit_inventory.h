#pragma once

#include <cstdint>

#include "console/context.h"

namespace trov {

// The twenty items, toggled one by one or the first fifteen at once.
void EditInventory(Context& cx, int log_file, std::int64_t current_user);

}  // namespace trov

#pragma once

#include <cstdint>

#include "console/context.h"

namespace trov {

// The twenty items, toggled one by one or the first fifteen at once.
void EditInventory(Context& cx, std::int64_t& current_user, int log_file);

}  // namespace trov

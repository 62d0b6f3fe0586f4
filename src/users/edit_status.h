#pragma once

#include <cstdint>

#include "console/context.h"

namespace trov {

// Minutes, moves, points, cash, cloak and (through EditInventory) items.
void EditStatus(Context& cx, int log_file, std::int64_t& current_user);

}  // namespace trov

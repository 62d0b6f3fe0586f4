#pragma once

#include "console/context.h"

namespace trov {

// The program's view of a level with its panel, then the user's view; a
// level below 1 is asked for first.
void ViewLevel(Context& cx, float level);

}  // namespace trov

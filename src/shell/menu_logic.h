#pragma once

#include "console/context.h"

namespace trov {

// Draws the main menu, waits for a valid key, echoes the choice, pauses one
// second; returns the choice 1 to 9 and leaves it in MenuChoice.
int MenuLogic(Context& cx);

}  // namespace trov

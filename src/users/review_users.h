#pragma once

#include "console/context.h"

namespace trov {

// Steps through the players' records from the sysop's own, with the review
// options beside each.
void ReviewUsers(Context& cx);
// The options menu over the status screen; returns the choice code 0 to 9.
int ReviewMenu(Context& cx);

}  // namespace trov

#pragma once

#include "console/context.h"

namespace trov {

// The fifteen lines of Trov.CFG with what each one means.
void ViewTrov(Context& cx);

}  // namespace trov

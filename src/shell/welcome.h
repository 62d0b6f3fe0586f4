#pragma once

#include "console/context.h"

namespace trov {

// The boxed banner on rows 2 to 22, then a key.
void Welcome(Context& cx);

}  // namespace trov

#pragma once

#include "console/context.h"

namespace trov {

// The drawing converter: asks for a level, shows TrovData\TrovN in its frame
// with the stairs and the teleport square, and saves, mirrors or abandons.
void MakeTrov(Context& cx);

}  // namespace trov

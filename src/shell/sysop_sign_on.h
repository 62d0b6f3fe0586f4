#pragma once

#include "console/context.h"

namespace trov {

// Finds or makes the SYSOP record of Trov.Log, stamps it, and sets
// SysopNumber and SysopMailWaiting.
void SysopSignOn(Context& cx);

}  // namespace trov

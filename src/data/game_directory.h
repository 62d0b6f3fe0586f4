#pragma once
// Whether the folder holds a game at all: a Trov.Log or a Trov.CFG. Runs that
// would write into, or report on, any folder they are pointed at ask first.

#include "platform/files.h"

namespace trov {

bool IsGameDirectory(Files& files);

}  // namespace trov

#pragma once
// A converted grid saved as its level file, the whole file replaced.

#include "data/level_file.h"
#include "platform/files/files.h"

namespace trov {

// Closes every open file and replaces TrovData\TrovN.DAT (or creates it)
// whole with records 1 to 25. A level with a fraction gives
// a name with two points, which the file layer refuses before anything is
// written.
void SaveLevelFile(Files& files, float level, const LevelGrid& grid, const MarkerSpots& markers);

// The level's drawing converted and saved as the converter's S does it,
// without the screen: for tools that make game directories.
void SaveDrawingAsLevel(Files& files, int level);

}  // namespace trov

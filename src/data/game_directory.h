#pragma once
// Whether a folder is a game's at all, before a purge, a dry run, the backup
// list or a restore takes it for one: a folder that holds neither the user log
// nor the configuration is somebody else's, and its Junk*.* and Patch*.dat
// are no work files of the game's.

#include "platform/files/files.h"

namespace trov {

// True when the folder holds something named Trov.Log or Trov.CFG in any
// letter case, whatever it is: the run's own checks judge what stands there.
bool HoldsGameFiles(Files& files);

}  // namespace trov

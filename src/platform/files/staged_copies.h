#pragma once
// Several files put back from copies as one step: every copy is first made
// beside the file it replaces, and only then are they renamed into place.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"

namespace trov {

struct CopyIntoPlace {
  std::string from_dos;  // the copy's source, a regular file (a link is error 75)
  std::string to_dos;    // the file it replaces (or makes)
};

// Each copy is staged under a fresh name nobody can know beforehand
// (platform/files/whole_file.h) and takes the owner, group and mode of the file it
// replaces, or when new the rights of its folder, no more open than its
// source. A link of the runner's or root's under a target's name is written
// through (the file it leads to is replaced, in its own folder); another
// account's is error 75. A failure while copying leaves every file as it was;
// a failure while renaming leaves each file either replaced or as it was.
// Either way no staged copy is left behind. `before_renames` runs once every
// copy is staged and before the first rename.
void ReplaceFromCopies(Files& files, const std::vector<CopyIntoPlace>& copies,
                       const std::function<void()>& before_renames = {});

// Removes the fresh files that a run stopped half-way left in a folder ("" for
// the game's own); returns how many went.
int RemoveLeftFreshFiles(Files& files, std::string_view dos_folder);

}  // namespace trov

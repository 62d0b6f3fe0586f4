#pragma once
// Several files put back from copies as one step: every copy is first made
// beside the file it replaces, and only then are they renamed into place.

#include <string>
#include <vector>

#include "platform/files.h"

namespace trov {

struct CopyIntoPlace {
  std::string from_dos;  // the copy's source
  std::string to_dos;    // the file it replaces (or makes)
};

// A failure while copying leaves every file as it was; a failure while
// renaming leaves each file either replaced or as it was. Either way no
// staged copy is left behind.
void ReplaceFromCopies(Files& files, const std::vector<CopyIntoPlace>& copies);

}  // namespace trov

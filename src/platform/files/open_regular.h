#pragma once
// The one way an existing file is opened for its bytes. The open never waits,
// so a pipe or a device planted under a data file's name cannot hang the run,
// and the descriptor itself must prove a regular file before anyone reads or
// writes it; anything else is error 75. On every failure the descriptor is
// closed again.

#include <string>

#include "platform/files/host_files.h"

namespace trov {

// Opens `host_path` with `flags` (O_NONBLOCK is added) and returns the
// descriptor; `opened` is what it is.
int OpenRegular(HostFiles& host, const std::string& host_path, int flags, const std::string& what,
                FileStatus& opened, bool parent_missing = false);
// The proof alone, for a descriptor opened some other way (a file made new).
void ProveRegular(HostFiles& host, int fd, const std::string& what, FileStatus& opened);

}  // namespace trov

#pragma once
// What a file or folder the program makes is given, so that the game's
// account can use it and nobody else can misuse it: the permission bits of
// the folder it is made in (a file without execute, a folder with the
// set-group-id bit), never more than the caller allows, and in a
// set-group-id folder that folder's group. The bits are set after the create,
// so the umask cannot narrow them.

#include <sys/types.h>

#include <string>

#include "platform/files/host_files.h"

namespace trov {

struct FolderRights {
  mode_t mode = 0;  // permission bits with set-group-id
  gid_t group = 0;
};

// The rights of the folder at `folder`, links followed; the usual failure
// when it cannot be looked at.
FolderRights RightsOfFolder(HostFiles& host, const std::string& folder);

// The mode of a file made in that folder, no more open than `at_most`.
mode_t NewFileMode(const FolderRights& folder, mode_t at_most = 0666);
// The mode of a folder made in it.
mode_t NewFolderMode(const FolderRights& folder);

// Gives `fd`, just created in the folder, `mode`, and in a set-group-id folder
// checks that it got the folder's group, giving it that group when not.
// Raises the usual failure naming `what` when either cannot be had, but for
// a mode that the file system refuses to keep at all.
void SettleNewFile(HostFiles& host, int fd, const FolderRights& folder, mode_t mode,
                   const std::string& what);

}  // namespace trov

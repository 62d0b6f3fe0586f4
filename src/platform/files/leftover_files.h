#pragma once
// The files a stopped step of this program leaves beside the game's files:
// the fresh copy of a whole-file replacement and the staged copy of a
// restore. Every name the program gives such a file ends in one of the
// suffixes below; no name of the game's does.

#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"

namespace trov {

bool IsLeftoverWorkName(std::string_view name);

// The leftovers in a folder ("" for the game's own), sorted: files and links
// (a link is never followed), no folders. A missing folder holds none.
std::vector<std::string> LeftoverWorkFiles(Files& files, std::string_view dos_folder);
// The same among a folder's entries listed before.
std::vector<std::string> LeftoverWorkFiles(const std::vector<DirectoryEntry>& entries);

// Removes one of them, a link itself and never what it points at; one gone
// already is no failure.
void RemoveLeftoverWorkFile(Files& files, std::string_view dos_folder, const std::string& name);

}  // namespace trov

#pragma once
// The loaded terminal description's string capabilities, by their terminfo
// names; a curses screen must be current.

#include <string>

namespace trov {

bool HasCapability(const char* name);
// "" where the description has none.
std::string Capability(const char* name);

}  // namespace trov

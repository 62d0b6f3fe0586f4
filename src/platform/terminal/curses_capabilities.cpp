#include "platform/terminal/curses_capabilities.h"

#define NCURSES_NOMACROS
#include <curses.h>

namespace trov {

bool HasCapability(const char* name) {
  char* value = tigetstr(name);
  return value != nullptr && value != reinterpret_cast<char*>(-1);
}

std::string Capability(const char* name) {
  return HasCapability(name) ? std::string(tigetstr(name)) : std::string();
}

}  // namespace trov

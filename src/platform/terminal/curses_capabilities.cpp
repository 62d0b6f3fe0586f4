#include "platform/terminal/curses_capabilities.h"

#define NCURSES_NOMACROS
#include <curses.h>

namespace trov {

bool HasCapability(const char* name) {
  char* value = tigetstr(name);
  // (char*)-1 is curses' own answer for a name that is no string capability.
  return value != nullptr &&
         value != reinterpret_cast<char*>(-1);  // NOLINT(performance-no-int-to-ptr)
}

std::string Capability(const char* name) {
  return HasCapability(name) ? std::string(tigetstr(name)) : std::string();
}

}  // namespace trov

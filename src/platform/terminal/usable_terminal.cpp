/*
 * Keeps the decision apart from the system calls: IsUsableTerminal judges plain values, and
 * HasUsableTerminal feeds it this process's own.
 */
#include "platform/terminal/usable_terminal.h"

#include "platform/terminal/terminal.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace trov {

bool IsUsableTerminal(bool input_is_terminal, bool output_is_terminal, const char* term) {
  // The null test must come before the dereference, since an unset TERM arrives as null.
  return input_is_terminal && output_is_terminal && term != nullptr && *term != '\0' &&
         std::string_view(term) != "dumb";
}

bool HasUsableTerminal() {
  return IsUsableTerminal(isatty(STDIN_FILENO) == 1, isatty(STDOUT_FILENO) == 1,
                          std::getenv("TERM"));
}

}  // namespace trov

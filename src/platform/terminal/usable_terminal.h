#pragma once
// Whether the interactive program has a terminal to run on.

namespace trov {

// Both standard input and standard output on a terminal, and TERM naming one
// (not empty, not "dumb"). `term` may be null, as getenv gives it.
bool IsUsableTerminal(bool input_is_terminal, bool output_is_terminal, const char* term);

// The same for this process: HasUsableTerminal, in platform/terminal/terminal.h.

}  // namespace trov

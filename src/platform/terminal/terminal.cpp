/*
 * Connects the general terminal interface to its curses implementation, so callers depend on
 * terminal.h alone.
 */
#include "platform/terminal/terminal.h"

#include "platform/terminal/curses_terminal.h"

namespace trov {

std::unique_ptr<Terminal> StartTerminal(std::string& why) { return CursesTerminal::Start(why); }

const char* TerminalEmergencyReset() { return CursesTerminal::EmergencyReset(); }

}  // namespace trov

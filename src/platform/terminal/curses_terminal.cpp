#include "platform/terminal/curses_terminal.h"

#include <utility>

namespace trov {

std::unique_ptr<CursesTerminal> CursesTerminal::Start(std::string& error) {
  std::unique_ptr<CursesSession> session = CursesSession::Start(error);
  if (!session) return nullptr;
  return std::unique_ptr<CursesTerminal>(new CursesTerminal(std::move(session)));
}

const char* CursesTerminal::EmergencyReset() { return "\x1b[0m\x1b[?25h\x1b[?1049l\r\n"; }

// The display and the keyboard set the session up in their turn; standard
// error is held from the end of it.
CursesTerminal::CursesTerminal(std::unique_ptr<CursesSession> session)
    : session_(std::move(session)), display_(*session_), keyboard_(*session_) {
  session_->HoldStderr();
}

void CursesTerminal::Restore() {
  display_.Leave();
  session_->End();
}

}  // namespace trov

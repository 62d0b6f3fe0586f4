#pragma once
// The terminal through ncursesw: one session (curses_session.h) that the
// display (curses_display.h) draws on and the keyboard (curses_keyboard.h)
// reads from.

#include <memory>
#include <string>

#include "platform/terminal/curses_display.h"
#include "platform/terminal/curses_keyboard.h"
#include "platform/terminal/curses_session.h"
#include "platform/terminal/terminal.h"

namespace trov {

class CursesTerminal : public Terminal {
 public:
  // nullptr and a one-line reason in `error` when the terminal cannot be used.
  static std::unique_ptr<CursesTerminal> Start(std::string& error);
  // Bytes that bring a terminal back from a signal handler.
  static const char* EmergencyReset();

  ~CursesTerminal() override { Restore(); }
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  Display& display() override { return display_; }
  Keyboard& keyboard() override { return keyboard_; }
  void Restore() override;

  CharacterSet character_set() const { return session_->character_set(); }

 private:
  explicit CursesTerminal(std::unique_ptr<CursesSession> session);

  std::unique_ptr<CursesSession> session_;
  CursesDisplay display_;
  CursesKeyboard keyboard_;
};

}  // namespace trov

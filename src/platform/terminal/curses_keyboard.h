#pragma once
// Reads keys from a curses session's terminal as the old keyboard gave them:
// the bytes bound to each curses key code decide it where the description
// and the program's own decoder both know them, and sequences curses does not
// know are decoded here.

#include <deque>
#include <map>
#include <string>

#include "platform/keyboard.h"
#include "platform/terminal/curses_session.h"
#include "platform/terminal/key_translation.h"

namespace trov {

class CursesKeyboard : public Keyboard {
 public:
  // Learns the session's key codes; the session outlives it.
  explicit CursesKeyboard(CursesSession& session);
  CursesKeyboard(const CursesKeyboard&) = delete;
  CursesKeyboard& operator=(const CursesKeyboard&) = delete;

  std::string Poll() override;
  void WaitForInput(int timeout_ms) override;

 private:
  // One key from curses into `pending_`; false when none was waiting.
  bool ReadKey();
  // One character or function key from curses, as get_wch gives them: OK,
  // KEY_CODE_YES or ERR. A CP437 terminal's bytes come back as Unicode.
  int ReadInput(unsigned& c);
  void Unread(int kind, unsigned c);
  // The rest of an escape sequence after ESC and `introducer` ('[' or 'O').
  void ReadEscapeSequence(unsigned introducer);

  CursesSession& session_;
  ModifiedKeyCodes modified_keys_;
  std::map<int, std::string> bound_keys_;  // curses' key codes by the bytes bound to them
  std::deque<std::string> pending_;
};

}  // namespace trov

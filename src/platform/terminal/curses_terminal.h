#pragma once
// The real terminal, through ncursesw: draws the Screen glyph by glyph and
// reads keys as the old keyboard gave them. While it runs, nothing else may
// write to the terminal, so standard error is held back until Restore.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/terminal/key_translation.h"
#include "platform/terminal/stderr_hold.h"

// curses' own type, kept out of this header so its macros stay out too.
struct screen;

namespace trov {

class CursesTerminal : public Display, public Keyboard {
 public:
  // nullptr and a one-line reason in `error` when the terminal cannot be used.
  static std::unique_ptr<CursesTerminal> Start(std::string& error);
  // Bytes that bring a terminal back from a signal handler.
  static const char* EmergencyReset();

  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  void Present(const Screen& screen) override;
  std::string Poll() override;
  void WaitForInput(int timeout_ms) override;

  // Ends curses and gives the terminal and standard error back. Safe to call twice.
  void Restore();

 private:
  explicit CursesTerminal(struct screen* curses_screen);

  bool WindowTooSmall() const;
  void ShowTooSmall();
  void Draw(const Screen& screen);
  short PairFor(short foreground, short background);
  // One key from curses into `pending_`; false when none was waiting.
  bool ReadKey();
  // The rest of an escape sequence after ESC and `introducer` ('[' or 'O').
  void ReadEscapeSequence(unsigned introducer);

  struct screen* curses_screen_ = nullptr;
  StderrHold stderr_hold_;
  ModifiedKeyCodes modified_keys_;
  std::deque<std::string> pending_;
  std::map<std::pair<short, short>, short> pairs_;
  bool restored_ = false;
  bool showing_too_small_ = false;
  bool drawn_ = false;
  std::uint64_t drawn_generation_ = 0;
  bool drawn_cursor_visible_ = false;
  int drawn_rows_ = 0;
  int drawn_columns_ = 0;
};

}  // namespace trov

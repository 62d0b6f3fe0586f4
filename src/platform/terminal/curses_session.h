#pragma once
// One ncursesw screen on standard input and output, set up as the program
// needs it: raw keys without echo or delay, in the character set TERM and the
// locale choose. A code page 437 terminal's keys are read through a pad of
// their own. The curses display and keyboard share it.

#include <memory>
#include <string>
#include <utility>

#include "platform/terminal/stderr_hold.h"
#include "platform/terminal/terminal_charset.h"

// curses' own types, kept out of this header so its macros stay out too.
struct screen;
struct _win_st;  // NOLINT(bugprone-reserved-identifier): the name curses gives WINDOW

namespace trov {

class CursesSession {
 public:
  // nullptr and a one-line reason in `error` when the terminal cannot be used.
  static std::unique_ptr<CursesSession> Start(std::string& error);

  ~CursesSession() { End(); }
  CursesSession(const CursesSession&) = delete;
  CursesSession& operator=(const CursesSession&) = delete;

  // Standard error kept off the terminal from now until End.
  void HoldStderr() { stderr_hold_.Hold(); }
  // Ends curses and gives the terminal and standard error back. Safe to call twice.
  void End();
  bool ended() const { return ended_; }

  CharacterSet character_set() const { return character_set_; }
  // TERM as it was at the start; "" when unset.
  const std::string& type() const { return type_; }
  // CP437 only; nullptr where keys come through the standard screen.
  struct _win_st* input_pad() const {
    return input_pad_;
  }
  bool WindowTooSmall() const;

 private:
  CursesSession(struct screen* curses_screen, CharacterSet character_set, std::string type)
      : curses_screen_(curses_screen), character_set_(character_set), type_(std::move(type)) {}

  struct screen* curses_screen_ = nullptr;
  CharacterSet character_set_ = CharacterSet::kUtf8;
  std::string type_;
  // Curses never refreshes a pad, so reading keys through it writes nothing
  // over what a CP437 writer drew.
  struct _win_st* input_pad_ = nullptr;
  StderrHold stderr_hold_;
  bool ended_ = false;
};

}  // namespace trov

#pragma once
// The real terminal, through ncursesw: draws the Screen glyph by glyph and
// reads keys as the old keyboard gave them. While it runs, nothing else may
// write to the terminal, so standard error is held back until Restore. A code
// page 437 terminal (terminal_charset.h) is drawn by a Cp437Writer instead,
// curses then only setting the terminal up and reading keys.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/terminal/cp437_writer.h"
#include "platform/terminal/key_translation.h"
#include "platform/terminal/terminal_charset.h"
#include "platform/terminal/stderr_hold.h"

// curses' own types, kept out of this header so its macros stay out too.
struct screen;
struct _win_st;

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

  CharacterSet character_set() const { return character_set_; }

 private:
  CursesTerminal(struct screen* curses_screen, CharacterSet character_set);

  bool WindowTooSmall() const;
  void ShowTooSmall();
  void Draw(const Screen& screen);
  // The writer's frame, with the terminal's cursor left where the screen's is.
  std::string FrameWithCursorPlaced(const Screen& screen, int rows, int columns);
  void DrawWithCurses(const Screen& screen, int rows, int columns);
  short PairFor(short foreground, short background);
  // One key from curses into `pending_`; false when none was waiting.
  bool ReadKey();
  // One character or function key from curses, as get_wch gives them: OK,
  // KEY_CODE_YES or ERR. A CP437 terminal's bytes come back as Unicode.
  int ReadInput(unsigned& c);
  void Unread(int kind, unsigned c);
  // Bytes for the terminal, after whatever curses still holds.
  void WriteOut(const std::string& bytes);
  // The rest of an escape sequence after ESC and `introducer` ('[' or 'O').
  void ReadEscapeSequence(unsigned introducer);

  struct screen* curses_screen_ = nullptr;
  CharacterSet character_set_ = CharacterSet::kUtf8;
  // CP437 only: keys are read through a pad, which curses never refreshes,
  // so curses writes nothing over what the writer drew.
  struct _win_st* input_pad_ = nullptr;
  std::unique_ptr<Cp437Writer> writer_;
  std::string hide_cursor_;  // "" where the terminal cannot
  std::string show_cursor_;
  StderrHold stderr_hold_;
  ModifiedKeyCodes modified_keys_;
  std::map<int, std::string> bound_keys_;  // curses' key codes by the bytes bound to them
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

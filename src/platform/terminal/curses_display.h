#pragma once
// Draws the Screen on a curses session's terminal, glyph by glyph through
// curses in UTF-8, or through a Cp437Writer on a code page 437 terminal
// (terminal_charset.h), curses then drawing nothing. A window smaller than
// the screen shows a line asking for a larger one.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/display.h"
#include "platform/terminal/cp437_writer.h"
#include "platform/terminal/curses_session.h"

namespace trov {

class CursesDisplay : public Display {
 public:
  // Sets the session's terminal up for drawing; the session outlives it.
  explicit CursesDisplay(CursesSession& session);
  CursesDisplay(const CursesDisplay&) = delete;
  CursesDisplay& operator=(const CursesDisplay&) = delete;

  void Present(const Screen& screen) override;
  // What the terminal needs back from the writer; before the session ends.
  void Leave();

 private:
  void ShowTooSmall();
  void Draw(const Screen& screen);
  // The writer's frame, with the terminal's cursor left where the screen's is.
  std::string FrameWithCursorPlaced(const Screen& screen, int rows, int columns);
  void DrawWithCurses(const Screen& screen, int rows, int columns);
  short PairFor(short foreground, short background);

  CursesSession& session_;
  std::unique_ptr<Cp437Writer> writer_;
  std::string hide_cursor_;  // "" where the terminal cannot
  std::string show_cursor_;
  std::map<std::pair<short, short>, short> pairs_;
  bool showing_too_small_ = false;
  bool drawn_ = false;
  std::uint64_t drawn_generation_ = 0;
  bool drawn_cursor_visible_ = false;
  int drawn_rows_ = 0;
  int drawn_columns_ = 0;
};

}  // namespace trov

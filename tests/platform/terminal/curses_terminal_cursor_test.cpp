// Where the real terminal's cursor is left after each frame, on every kind of
// terminal: at the program's cursor whether shown or hidden, and shown only
// when the program shows it (where the terminal can hide it at all).

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/ansi_screen.h"
#include "platform/terminal/curses_terminal.h"
#include "platform/terminal/known_screen.h"
#include "platform/terminal/pty_child.h"

namespace trov {
namespace {

// Written by the child between frames; never part of what a terminal gets.
constexpr std::string_view kFrameEnd = "<<frame end>>";

struct Frame {
  const char* what;
  void (*change)(Screen& screen);
};

// Each frame changes the screen that the one before left.
const Frame kFrames[] = {
    {"the menu's question, waiting for a key",
     [](Screen& s) {
       s.Locate(24, 25);
       s.Print("Input Your Choice => ");
     }},
    {"a line input after the typed text",
     [](Screen& s) {
       s.Locate(8, 5);
       s.Print("Begin Printing at Trov Level, [0=Quit] => ? 12");
       s.SetCursorVisible(true);
     }},
    {"hidden again with no cell changed",
     [](Screen& s) {
       s.SetCursorVisible(false);
       s.Locate(23, 21);
     }},
    {"shown again with no cell changed",
     [](Screen& s) {
       s.SetCursorVisible(true);
       s.Locate(9, 7);
     }},
    {"a wrap held after column 80",
     [](Screen& s) {
       s.SetCursorVisible(false);
       s.Locate(12, 75);
       s.Put("ABCDEF");
     }},
};

int DrawFrames(int) {
  std::string why;
  std::unique_ptr<CursesTerminal> terminal = CursesTerminal::Start(why);
  if (!terminal) return 3;
  Screen screen = KnownScreen();
  for (const Frame& frame : kFrames) {
    frame.change(screen);
    terminal->display().Present(screen);
    std::fflush(stdout);
    if (write(STDOUT_FILENO, kFrameEnd.data(), kFrameEnd.size()) < 0) return 4;
  }
  // Not restored: what the terminal is left with is each frame's own.
  (void)terminal.release();
  return 0;
}

struct Case {
  const char* name;
  PtyEnvironment environment;
  AnsiScreen::Bytes bytes;
  bool can_hide;
};

const Case kCases[] = {
    {"xterm with a UTF-8 locale", {"xterm-256color", "C.UTF-8"}, AnsiScreen::Bytes::kUtf8, true},
    {"the Linux console", {"linux", "C.UTF-8"}, AnsiScreen::Bytes::kUtf8, true},
    {"xterm with an IBM437 locale",
     {"xterm-256color", "en_US.IBM437"},
     AnsiScreen::Bytes::kCp437,
     true},
    {"syncterm", {"syncterm", "C.UTF-8"}, AnsiScreen::Bytes::kCp437Bbs, false},
    {"ansi", {"ansi", "C.UTF-8"}, AnsiScreen::Bytes::kCp437, false},
};

TEST(CursesTerminalCursorTest, TheTerminalsCursorIsTheProgramsAfterEveryFrame) {
  for (const Case& c : kCases) {
    PtyRun run = RunOnPty(c.environment, DrawFrames);
    ASSERT_EQ(run.status, 0) << c.name;
    AnsiScreen shown(25, 80, c.bytes, false);
    Screen screen = KnownScreen();
    std::string_view rest = run.bytes;
    for (const Frame& frame : kFrames) {
      frame.change(screen);
      size_t end = rest.find(kFrameEnd);
      ASSERT_NE(end, std::string_view::npos) << c.name << ", " << frame.what;
      shown.Feed(rest.substr(0, end));
      rest.remove_prefix(end + kFrameEnd.size());
      std::string where = std::string(c.name) + ", " + frame.what;
      EXPECT_EQ(shown.cursor_row(), screen.row()) << where;
      EXPECT_EQ(shown.cursor_column(), std::min(screen.column(), 80)) << where;
      if (c.can_hide) {
        EXPECT_EQ(shown.cursor_visible(), screen.cursor_visible()) << where;
      }
    }
    EXPECT_TRUE(shown.errors().empty()) << c.name << ": " << shown.errors().front();
  }
}

}  // namespace
}  // namespace trov

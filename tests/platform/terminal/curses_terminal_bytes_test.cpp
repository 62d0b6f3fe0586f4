// The real terminal backend on a pseudo-terminal: the bytes it writes are read
// back from the master side and played on a small terminal, in UTF-8 and in
// code page 437, and must put every glyph and colour of the screen in place.

#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#define NCURSES_NOMACROS
#include <curses.h>

#include "platform/cp437.h"
#include "platform/terminal/ansi_screen.h"
#include "platform/terminal/curses_terminal.h"
#include "platform/terminal/known_screen.h"
#include "platform/terminal/pty_child.h"

namespace trov {
namespace {

// What the child tells through its exit status, besides drawing.
constexpr int kReported = 64;
constexpr int kSentCp437 = 1;
constexpr int kLastCellScrolls = 2;  // the terminal description's am without xenl
constexpr int kSixteenColours = 4;

int ReportFor(const CursesTerminal& terminal) {
  int report = kReported;
  if (terminal.character_set() == CharacterSet::kCp437) report |= kSentCp437;
  if (tigetflag("am") > 0 && tigetflag("xenl") <= 0) report |= kLastCellScrolls;
  if (tigetnum("colors") >= 16) report |= kSixteenColours;
  return report;
}

// Draws the known screen once and hands the terminal back.
int DrawKnownScreen(int) {
  std::string why;
  std::unique_ptr<CursesTerminal> terminal = CursesTerminal::Start(why);
  if (!terminal) return 3;
  terminal->display().Present(KnownScreen());
  int report = ReportFor(*terminal);
  terminal->Restore();
  return report;
}

void ResizeTo(int rows, int columns, CursesTerminal& terminal) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(STDIN_FILENO, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH
  for (int i = 0; i < 200 && (getmaxy(stdscr) != rows || getmaxx(stdscr) != columns); ++i) {
    terminal.keyboard().WaitForInput(10);
    terminal.keyboard().Poll();
  }
}

// The known screen, then a window too small for it, then a larger one; keys
// are polled in between as the program does.
int DrawThroughResizes(int) {
  std::string why;
  std::unique_ptr<CursesTerminal> terminal = CursesTerminal::Start(why);
  if (!terminal) return 3;
  Screen screen = KnownScreen();
  terminal->display().Present(screen);
  ResizeTo(24, 80, *terminal);
  terminal->display().Present(screen);
  ResizeTo(30, 100, *terminal);
  terminal->display().Present(screen);
  for (int i = 0; i < 5; ++i) {
    terminal->keyboard().WaitForInput(10);
    terminal->keyboard().Poll();
  }
  int report = ReportFor(*terminal);
  terminal->Restore();
  return report;
}

struct Case {
  const char* name;
  PtyEnvironment environment;
  bool cp437;
  // A BBS terminal: bytes 128-159 and the control codes it only draws go as
  // they are.
  bool bbs = false;
};

const Case kCases[] = {
    {"xterm with a UTF-8 locale", {"xterm-256color", "C.UTF-8"}, false},
    {"the Linux console with a UTF-8 locale", {"linux", "C.UTF-8"}, false},
    {"xterm with an IBM437 locale", {"xterm-256color", "en_US.IBM437"}, true},
    {"a CP437 locale spelt cp437", {"xterm-256color", "de_DE.cp437"}, true},
    {"syncterm", {"syncterm", "C.UTF-8"}, true, true},
    {"ansi-bbs", {"ansi-bbs", "C.UTF-8"}, true, true},
    {"ansi", {"ansi", "C.UTF-8"}, true},
};

AnsiScreen::Bytes ScreenBytes(const Case& c) {
  if (!c.cp437) return AnsiScreen::Bytes::kUtf8;
  return c.bbs ? AnsiScreen::Bytes::kCp437Bbs : AnsiScreen::Bytes::kCp437;
}

void ExpectKnownScreen(const AnsiScreen& shown, bool cp437, bool bbs, bool sixteen_colours,
                       const std::string& name) {
  Screen screen = KnownScreen();
  for (int r = 1; r <= Screen::kRows; ++r) {
    for (int c = 1; c <= Screen::kColumns; ++c) {
      const Cell& cell = screen.At(r, c);
      const AnsiCell& at = shown.At(r, c);
      bool c1 = cell.glyph >= 0x80 && cell.glyph < 0xA0;
      if (cp437 && c1 && !bbs) {
        // An accented letter as a plain one: never a byte of 128-159.
        ASSERT_LT(at.glyph, U'\x80') << name << " at " << r << "," << c;
      } else if (r != 20 || !cp437) {
        ASSERT_EQ(at.glyph, Cp437ToUnicode(cell.glyph)) << name << " at " << r << "," << c;
      }
      ASSERT_EQ(at.background, AnsiColourOf(cell.background)) << name << " at " << r << "," << c;
      if (at.glyph == U' ') continue;  // a blank shows no foreground
      int foreground = AnsiColourOf(cell.foreground);
      bool bold = !sixteen_colours && foreground >= 8;
      if (bold) foreground -= 8;
      ASSERT_EQ(at.foreground, foreground) << name << " at " << r << "," << c;
      ASSERT_EQ(at.bold, bold) << name << " at " << r << "," << c;
      ASSERT_EQ(at.background, AnsiColourOf(cell.background)) << name << " at " << r << "," << c;
    }
  }
  if (cp437) {
    // The player's two marks, codes 1 and 2, as themselves on a BBS terminal,
    // otherwise as two look-alikes of their own; the left arrow (ESC) and the
    // bullet (bell) as look-alikes on both.
    EXPECT_EQ(shown.At(20, 2).glyph, bbs ? U'\u263A' : U'\u0398') << name;
    EXPECT_EQ(shown.At(20, 3).glyph, bbs ? U'\u263B' : U'\u25A0') << name;
    EXPECT_EQ(shown.At(20, 28).glyph, U'<') << name;
    EXPECT_EQ(shown.At(20, 8).glyph, U'\u2219') << name;
  }
}

TEST(CursesTerminalBytesTest, EachTerminalGetsTheScreenInItsCharacterSet) {
  for (const Case& c : kCases) {
    PtyRun run = RunOnPty(c.environment, DrawKnownScreen);
    int report = run.status;
    ASSERT_GE(report, kReported) << c.name << ": the child ended with " << report;
    EXPECT_EQ((report & kSentCp437) != 0, c.cp437) << c.name;
    if (c.cp437) {
      EXPECT_NE(run.bytes.find("\xC9\xCD\xCD\xCD\xBB"), std::string::npos) << c.name;
      EXPECT_EQ(run.bytes.find("\xE2\x95\x94"), std::string::npos) << c.name;
    } else {
      EXPECT_NE(run.bytes.find("\xE2\x95\x94\xE2\x95\x90"), std::string::npos) << c.name;
    }
    AnsiScreen shown(25, 80, ScreenBytes(c), (report & kLastCellScrolls) != 0);
    shown.Feed(run.bytes);
    EXPECT_TRUE(shown.errors().empty()) << c.name << ": " << shown.errors().front();
    EXPECT_EQ(shown.scrolls(), 0) << c.name;
    ExpectKnownScreen(shown, c.cp437, c.bbs, (report & kSixteenColours) != 0, c.name);
    std::string c1_bytes;
    for (int b = 0x80; b < 0xA0; ++b) c1_bytes += static_cast<char>(b);
    if (c.cp437) {
      EXPECT_EQ(run.bytes.find_first_of(c1_bytes) != std::string::npos, c.bbs) << c.name;
      EXPECT_EQ(run.bytes.find_first_of("\x01\x02") != std::string::npos, c.bbs) << c.name;
      EXPECT_EQ(run.bytes.find_first_of(std::string("\x00\x07\x09\x0C", 4)), std::string::npos)
          << c.name;
    }
  }
}

TEST(CursesTerminalBytesTest, ACp437TerminalIsDrawnAgainAfterAResize) {
  for (const Case& c : {kCases[2], kCases[4], kCases[6]}) {
    PtyRun run = RunOnPty(c.environment, DrawThroughResizes);
    int report = run.status;
    ASSERT_GE(report, kReported) << c.name << ": the child ended with " << report;
    ASSERT_NE(report & kSentCp437, 0) << c.name;
    EXPECT_NE(run.bytes.find("trovutil needs a window of at least 80 columns by 25 rows"),
              std::string::npos)
        << c.name;
    AnsiScreen shown(30, 100, ScreenBytes(c), false);
    shown.Feed(run.bytes);
    EXPECT_TRUE(shown.errors().empty()) << c.name << ": " << shown.errors().front();
    ExpectKnownScreen(shown, true, c.bbs, (report & kSixteenColours) != 0, c.name);
    EXPECT_EQ(shown.At(26, 1), AnsiCell{}) << c.name;
    EXPECT_EQ(shown.At(1, 100), AnsiCell{}) << c.name;
  }
}

}  // namespace
}  // namespace trov

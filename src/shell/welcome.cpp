/*
 * Prints a fixed banner over the present screen and holds it until a key is pressed.
 */
#include "shell/welcome.h"

#include "console/console.h"

namespace trov {
namespace {

// Each line carries its own left margin as blanks, because printing starts at column 1; a changed
// text must keep its width or the right edge of the box breaks.
constexpr const char* kBanner[] = {
    "                      ***********************************",
    "                      *    TrovUtil a SysOp Tool For    *",
    "                      ***********************************",
    "                      *     T  H  E     T  R  O  V      *",
    "                      ***********************************",
    "                      *   Release 5.0 in January 1992   *",
    "                      *                                 *",
    "                      * Developed for the sysops of the *",
    "                      *  Trov by the Lantern BBS crew,  *",
    "                      * with thanks to its beta testers *",
    "                      *                                 *",
    "                      *   Comments and bug reports are  *",
    "                      *   welcome: leave them in the    *",
    "                      *   TrovUtil message area of      *",
    "                      *   The Lantern BBS.              *",
    "                      *                                 *",
    "                      *   Phone ..... (555) 555-0142    *",
    "                      *   Network ... Node 1:234/567    *",
    "                      *   Speed ..... 9600 baud         *",
    "                      *                                 *",
    "                      ***********************************",
};

}  // namespace

void Welcome(Context& cx) {
  Announce(cx, "TrovUtil", "Welcome Sub", 0);
  // Drawn over whatever the start-up left; the shell cleared the screen then.
  Screen& screen = cx.machine.screen;
  // Placed once only; each PrintLine then moves down a row, so the 21 lines fill rows 2 to 22.
  screen.Locate(2, 1);
  for (const char* line : kBanner) screen.PrintLine(line);
  // The prompt goes on row 24, below the box. One more banner line would still leave a gap, but a
  // 23rd would land on the prompt's row.
  HitAnyKey(cx, 24, 26);
}

}  // namespace trov

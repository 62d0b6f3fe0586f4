/*
 * Paints one letter as a full page and turns key presses into a choice about it. The page is
 * printed from the top down, so the row of each part follows from the lines printed before it.
 * Drawing and waiting are separate calls that must be given the same reply_offered, or the prompt
 * and the accepted keys would disagree.
 */
#include "mail/letter_screen.h"

#include <string>
#include <vector>

#include "console/console.h"
#include "console/number_text.h"

namespace trov {
namespace {

std::string UserNumberText(std::int16_t user) { return "<= User #" + NumberText(int{user}); }

// The letter's lines start at row 9; two empty rows and the prompt follow
// them, so the prompt on the last row leaves room for fourteen.
constexpr int kFirstLetterRow = 9;
constexpr int kMostLetterRows = Screen::kRows - 2 - kFirstLetterRow;

}  // namespace

void DrawLetterScreen(Context& cx, bool sysop_title, std::int64_t cur, std::int64_t count,
                      const MailCntlRecord& index, bool reply_offered) {
  Screen& screen = cx.machine.screen;
  std::vector<std::string> lines = ReadLetterLines(cx.machine.files, index, kMostLetterRows);
  screen.Clear();
  std::string numbers =
      NumberText(static_cast<long long>(cur)) + " of" + NumberText(static_cast<long long>(count));
  if (sysop_title) {
    screen.Locate(1, 21);
    screen.PrintLine("Reading SYSOP Mail, Letter" + numbers);
  } else {
    screen.Locate(1, 24);
    screen.PrintLine("Reading Mail, Letter" + numbers);
  }
  // The title is on row 1, so these two empty lines put the date on row 4, the topic on row 7 and
  // the letter on row 9, as kFirstLetterRow assumes.
  screen.PrintLine();
  screen.PrintLine();
  screen.PrintLine("   Date: " + index.SentDate);
  screen.PrintLine("     To: " + index.ToName + UserNumberText(index.ToUser));
  screen.PrintLine("   From: " + index.FromName + UserNumberText(index.FromUser));
  screen.PrintLine("  Topic: " + index.Topic);
  screen.PrintLine();
  for (const std::string& line : lines) screen.PrintLine("  " + line);
  screen.PrintLine();
  screen.PrintLine();
  screen.Print(reply_offered ? "  => N)ext, P)revious, D)elete, R)eply, Q)uit <="
                             : "  => N)ext, P)revious, D)elete, Q)uit <=");
}

LetterKey WaitLetterKey(Context& cx, bool reply_offered) {
  while (true) {
    std::string key = UpperKey(WaitKey(cx));
    if (key == "N") return LetterKey::kNext;
    if (key == "P") return LetterKey::kPrevious;
    if (key == "D") return LetterKey::kDelete;
    // Without an offer R is passed over like an unknown key, so kReply comes back only when
    // reply_offered is true.
    if (key == "R" && reply_offered) return LetterKey::kReply;
    if (key == "Q") return LetterKey::kQuit;
  }
}

}  // namespace trov

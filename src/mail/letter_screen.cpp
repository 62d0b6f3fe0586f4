#include "mail/letter_screen.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "console/number_text.h"

namespace trov {
namespace {

std::string UserNumberText(std::int16_t user) { return "<= User #" + NumberText(int{user}); }

// The index names the line range; the text file gives at most seven lines of it.
int LetterRows(const MailCntlRecord& index) {
  int rows = index.LastLine - index.FirstLine + 1;
  return std::clamp(rows, 0, kLinesPerLetter);
}

}  // namespace

void DrawLetterScreen(Context& cx, bool sysop_title, std::int64_t cur, std::int64_t count,
                      const MailCntlRecord& index, bool reply_offered) {
  Screen& screen = cx.m.screen;
  std::array<std::string, kLinesPerLetter> lines = ReadLetterLines(cx.m.files, index);
  screen.Clear();
  std::string numbers = NumberText(static_cast<long long>(cur)) + " of" +
                        NumberText(static_cast<long long>(count));
  if (sysop_title) {
    screen.Locate(1, 21);
    screen.PrintLine("Reading SYSOP Mail, Letter" + numbers);
  } else {
    screen.Locate(1, 24);
    screen.PrintLine("Reading Mail, Letter" + numbers);
  }
  screen.PrintLine();
  screen.PrintLine();
  screen.PrintLine("   Date: " + index.SentDate);
  screen.PrintLine("     To: " + index.ToName + UserNumberText(index.ToUser));
  screen.PrintLine("   From: " + index.FromName + UserNumberText(index.FromUser));
  screen.PrintLine("  Topic: " + index.Topic);
  screen.PrintLine();
  for (int j = 0; j < LetterRows(index); ++j) {
    screen.PrintLine("  " + lines[static_cast<size_t>(j)]);
  }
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
    if (key == "R" && reply_offered) return LetterKey::kReply;
    if (key == "Q") return LetterKey::kQuit;
  }
}

}  // namespace trov

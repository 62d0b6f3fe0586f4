#pragma once
// The letters of a game as a reader finds them, for checking the two mail
// files against each other after an interrupted run: each live letter is its
// index record (without its line numbers) and the line records those name.

#include <map>
#include <string>
#include <vector>

#include "reliability/fault_game.h"

namespace trov::test {

struct MailLetters {
  // Each live letter and the slots it stands in.
  std::map<std::string, std::vector<long>> slots_of;
  // Live letters whose line numbers break the slot rule, or that lie past
  // the end of Mail.dat.
  std::string broken;
};

MailLetters LettersOf(const std::string& index_bytes, const std::string& text_bytes);
MailLetters LettersOf(const FileTree& game);

// What is wrong with the mail of `after`, a run stopped part way: empty when
// every letter live before and after a whole run (`whole`) is live with its
// own lines, and every live letter is one of those before or after with its
// own lines.
std::string MailProblems(const MailLetters& before, const MailLetters& whole,
                         const MailLetters& after);

}  // namespace trov::test

#pragma once
// A score board as the four files of a bulletin. The three text forms are one
// text: 78 columns at most, CR LF line ends, byte 26 at the end; the .ANS
// colours it with SGR sequences in code page 437, the .ASC is the same bytes
// without the sequences, the .UTF8ANS the .ANS in UTF-8. Names and the BBS's
// name go through BbsSafeText first.

#include <string>

#include "reports/score_board.h"

namespace trov {

std::string AnsBulletin(const ScoreBoard& board);
std::string AscBulletin(const ScoreBoard& board);
std::string Utf8AnsBulletin(const ScoreBoard& board);
// A page of its own: UTF-8, LF line ends, no script, every name escaped.
std::string HtmlBulletin(const ScoreBoard& board);

}  // namespace trov

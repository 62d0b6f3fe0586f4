#pragma once
// The score bulletin written from the game's files into a folder of the
// BBS's: TROVSCOR.ANS, TROVSCOR.ASC, TROVSCOR.UTF8ANS and trovscor.html, each
// replaced whole (a caller reading one meanwhile sees the old file or the new).

#include <string>

#include "console/context.h"
#include "reports/score_board.h"

namespace trov {

// Today's board from Trov.Log (none: nobody has played) and line 1 of
// Trov.CFG (none: no BBS name). Reads only.
ScoreBoard ReadScoreBoard(Context& cx, int top);

// The four files into `folder`, a host path; a name there in another letter
// case is replaced under its own spelling.
void WriteBulletin(Context& cx, const std::string& folder, int top);

}  // namespace trov

#pragma once
// The one-letter screen and its keys, shared by both mail readers.

#include <cstdint>

#include "console/context.h"
#include "data/mail_files.h"

namespace trov {

enum class LetterKey { kNext, kPrevious, kDelete, kReply, kQuit };

// Letter `cur` of `count`, titled for the sysop's own mail or for any mail,
// with R)eply in the prompt when `reply_offered`.
void DrawLetterScreen(Context& cx, bool sysop_title, std::int64_t cur, std::int64_t count,
                      const MailCntlRecord& index, bool reply_offered);
// Waits for N, P, D, Q (and R when offered), in either case; other keys are ignored.
LetterKey WaitLetterKey(Context& cx, bool reply_offered);

}  // namespace trov

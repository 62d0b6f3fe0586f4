#pragma once

#include <cstdint>

#include "console/context.h"
#include "platform/files/files.h"

namespace trov {

// Steps through the players' records from the sysop's own, with the review
// options beside each.
void ReviewUsers(Context& cx);
// The review options; each has a code, which its digit key chooses too.
enum class ReviewChoice {
  kQuit = 0,
  kLastUser = 1,
  kNextUser = 2,
  kEditStatus = 3,
  kTeleport = 4,
  kReadMail = 5,
  kDisplayTrov = 6,
  kZap = 7,
  kMoveInTrov = 8,
  kSendMail = 9,
};

// The options menu over the status screen; waits for a letter or a code.
ReviewChoice ReviewMenu(Context& cx);
// L: the player below, down to record 2, else the last player from the end of
// the log down to record 2, else record 1.
void StepBack(Files& files, int log_file, std::int64_t& current_user);

}  // namespace trov

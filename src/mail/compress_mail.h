#pragma once

#include <cstdint>

#include "console/context.h"

namespace trov {

class MailLetterMap;
class UserLogImage;

// Frees every letter to or from a departing player, on the disk when this
// returns. A run that deletes many players passes one map to all its calls,
// so each reads only the player's slots and the index stays open until the
// run closes it (MailLetterMap::CloseIndex); such a run flushes the index
// itself (MailLetterMap::FlushIndex) before it frees the players' records.
// With `log`, the run's image of the open log, the addressees' flags are
// cleared through it.
void DeleteUserMail(Context& cx, std::int64_t user, int log_file, MailLetterMap* letters = nullptr,
                    UserLogImage* log = nullptr);
// Moves the letters into the lowest slots and cuts both mail files to them.
void CompressMail(Context& cx);

}  // namespace trov

#pragma once

#include <cstdint>

#include "console/context.h"

namespace trov {

class MailLetterMap;
class UserLogImage;

// Deletes a player: letters, memory file, then the record slot; asks first
// unless the program runs unattended.
void ZapUser(Context& cx, int log_file, std::int64_t record);

// The same in two halves, for a run that deletes many players: each one's
// letters and memory file through one map of the mail index, then, once the
// map's index is flushed, each one's record. After a power cut a freed
// record never owns a letter.
// With `log`, the run's image of the open log, records are read from it and
// written through it.
void DeletePlayersBelongings(Context& cx, int log_file, std::int64_t record, MailLetterMap& letters,
                             UserLogImage* log = nullptr);
void FreePlayerRecord(Context& cx, int log_file, std::int64_t record, UserLogImage* log = nullptr);

}  // namespace trov

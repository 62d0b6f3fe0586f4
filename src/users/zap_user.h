#pragma once

#include <cstdint>

#include "console/context.h"

namespace trov {

class MailLetterMap;

// Deletes a player: letters, memory file, then the record slot; asks first
// unless the program runs unattended.
void ZapUser(Context& cx, int log_file, std::int64_t record);

// The same in two halves, for a run that deletes many players: each one's
// letters and memory file through one map of the mail index, then, once the
// map's index is flushed, each one's record. After a power cut a freed
// record never owns a letter.
void DeletePlayersBelongings(Context& cx, int log_file, std::int64_t record,
                             MailLetterMap& letters);
void FreePlayerRecord(Context& cx, int log_file, std::int64_t record);

}  // namespace trov

#pragma once

#include <cstdint>

#include "console/context.h"

namespace trov {

class MailLetterMap;

// Deletes a player: letters, memory file, then the record slot; asks first
// unless the program runs unattended. A run that deletes many players hands
// the same map of the mail index to every call.
void ZapUser(Context& cx, int log_file, std::int64_t record, MailLetterMap* letters = nullptr);

}  // namespace trov

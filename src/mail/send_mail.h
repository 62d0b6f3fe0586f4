#pragma once

#include <cstdint>
#include <string_view>

#include "console/context.h"
#include "mail/compose_letter.h"

namespace trov {

inline constexpr std::string_view kAllPlayers = "All Lost Trov Players!";

// One letter, a copy to every active player, the sysop included.
void SendMailToAll(Context& cx);
// One letter to one player.
void SendMailToUser(Context& cx, int log_file, std::int64_t user);
// One copy in the lowest free slot, and the addressee's mail flag; returns
// the slot. Slots below `first_candidate` must be known to be in use.
std::int64_t DeliverCopy(Context& cx, int log_file, std::int64_t user, std::string_view to_name,
                         const ComposedLetter& letter, std::int64_t first_candidate = 1);

}  // namespace trov

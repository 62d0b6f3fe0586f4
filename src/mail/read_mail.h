#pragma once

#include <cstdint>

#include "console/context.h"

namespace trov {

// Every letter of the index, one screen each.
void ReadAllMail(Context& cx);
// The letters to one user, with R)eply where the sysop may answer.
void ReadUserMail(Context& cx, int log_file, std::int64_t user);

}  // namespace trov

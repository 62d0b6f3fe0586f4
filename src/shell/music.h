#pragma once
// The background tune: 26 sections, each queued when the one before runs low.

#include <array>
#include <string_view>

#include "console/context.h"

namespace trov {

extern const std::array<std::string_view, 26> kTuneSections;

void MusicStep(Context& cx);
void BMusic(Context& cx, float& step);

}  // namespace trov

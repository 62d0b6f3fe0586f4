#pragma once

#include <string_view>

#include "console/context.h"

namespace trov {

inline constexpr int ConfigLines = 15;
inline constexpr std::string_view kConfigFileName = "Trov.CFG";

// The fifteen lines of Trov.CFG with what each one means.
void ViewTrov(Context& cx);

}  // namespace trov

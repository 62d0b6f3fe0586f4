#pragma once

#include <cstdint>
#include <string_view>

#include "console/context.h"

namespace trov {

// Asks left/right, then top/bottom, and mirrors the drawing file in place.
void MirrorDrawing(Context& cx, std::string_view drawing_name);
// Rewrites the drawing as 80-byte lines unless it is 1,440 bytes long.
void NormaliseDrawing(Context& cx, std::string_view drawing_name);
// A line-drawing character's mirror image.
std::uint8_t MirrorGlyph(std::uint8_t glyph, bool left_right, bool top_bottom);

}  // namespace trov

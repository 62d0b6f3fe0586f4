#pragma once

#include <cstdint>
#include <string_view>

#include "console/context.h"

namespace trov {

// Asks left/right, then top/bottom, and mirrors the drawing file, written
// back in the form it was read in. A drawing that reads as one line longer
// than 80 characters is left as it was, with a notice on row 24.
void MirrorDrawing(Context& cx, std::string_view drawing_name);
// Rewrites the drawing in its normalised form: for a DOS drawing 80-byte
// lines (unless it is 1,440 bytes long), for a Linux one UTF-8 lines of at
// most 78 characters with LF. The lines after the 25th follow unchanged.
// False, and the file untouched, for a drawing that reads as one line longer
// than 80 characters.
bool NormaliseDrawing(Context& cx, std::string_view drawing_name);
// A line-drawing character's mirror image.
std::uint8_t MirrorGlyph(std::uint8_t glyph, bool left_right, bool top_bottom);

}  // namespace trov

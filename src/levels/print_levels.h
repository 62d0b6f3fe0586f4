#pragma once

#include <cstdint>

#include "console/context.h"

namespace trov {

// Shows a range of levels and copies each screen to the printer and to
// TrovData\TROVn.Prt.
void PrintLevels(Context& cx);
// What a printer without the graphic characters gets for a cell.
std::uint8_t PrinterGlyph(std::uint8_t cell);

}  // namespace trov

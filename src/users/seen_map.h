#pragma once
// The remembered map a teleport leaves a player with: the frame, and the
// squares around the landing square as a player is shown them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/level_file.h"
#include "platform/files/files.h"

namespace trov {

inline constexpr int kSeenMapWidth = 80;  // of which the first 65 are stored

// Rows 1 to 21, kSeenMapWidth characters each.
using SeenMap = std::array<std::string, kGridRows>;

// Blanks, with the double-line frame on rows 2 to 21 and columns 2 to 65.
SeenMap FramedSeenMap();
// A level cell as the remembered map holds it: the player's glyph, except
// that the landing "X" is a blank.
std::uint8_t SeenGlyph(std::uint8_t cell);
// Copies rows R-1 to R+1, columns C-2 to C+2 of the grid into the map,
// translated; a square beyond the grid leaves the map as it is.
void RevealAround(SeenMap& seen, const LevelGrid& grid, Spot landing);
// The frame plus what can be seen from the landing square.
SeenMap LandingSeenMap(const LevelGrid& grid, Spot landing);

}  // namespace trov

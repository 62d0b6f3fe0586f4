/*
 * Builds the map a player remembers on landing: a blank framed sheet with the nearby grid cells
 * copied in. LandingSeenMap draws the frame first and reveals second, so a revealed cell replaces
 * any frame character at its position. Rows and columns count from 1, and At converts them to
 * array positions.
 */
#include "users/seen_map.h"

namespace trov {
namespace {

constexpr int kFrameTop = 2, kFrameBottom = 21;
constexpr int kFrameLeft = 2, kFrameRight = 65;

// Does no range check: callers keep row within 1 to kGridRows and column within 1 to
// kSeenMapWidth.
char& At(SeenMap& seen, int row, int column) {
  return seen[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
}

}  // namespace

SeenMap FramedSeenMap() {
  SeenMap seen;
  seen.fill(std::string(kSeenMapWidth, ' '));
  for (int c = kFrameLeft; c <= kFrameRight; ++c) {
    At(seen, kFrameTop, c) = frame::kHorizontal;
    At(seen, kFrameBottom, c) = frame::kHorizontal;
  }
  for (int r = kFrameTop; r <= kFrameBottom; ++r) {
    At(seen, r, kFrameLeft) = frame::kVertical;
    At(seen, r, kFrameRight) = frame::kVertical;
  }
  // Corners go last, over the line ends that both loops have drawn there.
  At(seen, kFrameTop, kFrameLeft) = frame::kTopLeft;
  At(seen, kFrameTop, kFrameRight) = frame::kTopRight;
  At(seen, kFrameBottom, kFrameLeft) = frame::kBottomLeft;
  At(seen, kFrameBottom, kFrameRight) = frame::kBottomRight;
  return seen;
}

std::uint8_t SeenGlyph(std::uint8_t cell) { return cell == 'X' ? ' ' : PlayerGlyph(cell); }

void RevealAround(SeenMap& seen, const LevelGrid& grid, Spot landing) {
  for (int r = landing.row - 1; r <= landing.row + 1; ++r) {
    if (r < 1 || r > kGridRows) continue;
    const std::string& cells = grid[static_cast<size_t>(r - 1)];
    for (int c = landing.column - 2; c <= landing.column + 2; ++c) {
      // Clipped to the row's own length, so a short row is not read past its end. A landing at
      // column 1 reveals columns 1 to 3.
      if (c < 1 || c > static_cast<int>(cells.size())) continue;
      auto cell = static_cast<std::uint8_t>(cells[static_cast<size_t>(c - 1)]);
      At(seen, r, c) = static_cast<char>(SeenGlyph(cell));
    }
  }
}

SeenMap LandingSeenMap(const LevelGrid& grid, Spot landing) {
  SeenMap seen = FramedSeenMap();
  RevealAround(seen, grid, landing);
  return seen;
}

}  // namespace trov

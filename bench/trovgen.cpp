// trovgen DIR PLAYERS [LETTERS [FREE_SLOTS_PCT]]: writes a generated game
// directory, for measuring the program itself on a large game.

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "bench/game_generator.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: trovgen DIR PLAYERS [LETTERS [FREE_SLOTS_PCT]]\n");
    return 2;
  }
  trov::bench::GameShape shape;
  shape.players = std::atoi(argv[2]);
  shape.letters = argc > 3 ? std::atoi(argv[3]) : 0;
  shape.free_slots_pct = argc > 4 ? std::atoi(argv[4]) : 0;
  if (shape.players < 1) {
    std::fprintf(stderr, "trovgen: PLAYERS must be at least 1\n");
    return 2;
  }
  try {
    trov::bench::WriteGame(argv[1], shape);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "trovgen: %s\n", e.what());
    return 1;
  }
  return 0;
}

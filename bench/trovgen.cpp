// trovgen [OPTIONS] DIR PLAYERS [LETTERS [FREE_SLOTS_PCT]]: writes a generated
// game directory, for measuring the program itself on a large game.
//   -e EXT   the memory files' extension as spelt on the disk (.dat)
//   -m PCT   players without a memory file (0)
//   -i PCT   players idle for more than 30 days (50)
//   -r PCT   free records of the user log (10)
//   -x PCT   letters naming users the log does not hold, odd InUse words (0)
//   -t DATE  today as mm-dd-yyyy, which the players' last visits count back from

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "support/game_generator.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: trovgen [-e EXT] [-m PCT] [-i PCT] [-r PCT] [-x PCT] [-t mm-dd-yyyy] "
               "DIR PLAYERS [LETTERS [FREE_SLOTS_PCT]]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  trov::bench::GameShape shape;
  for (int option; (option = getopt(argc, argv, "e:m:i:r:x:t:")) != -1;) {
    switch (option) {
      case 'e':
        shape.memory_extension = optarg;
        break;
      case 'm':
        shape.without_memory_pct = std::atoi(optarg);
        break;
      case 'i':
        shape.idle_pct = std::atoi(optarg);
        break;
      case 'r':
        shape.free_records_pct = std::atoi(optarg);
        break;
      case 'x':
        shape.foreign_pct = std::atoi(optarg);
        break;
      case 't':
        shape.today = optarg;
        break;
      default:
        return Usage();
    }
  }
  int left = argc - optind;
  if (left < 2) return Usage();
  char** args = argv + optind;
  shape.players = std::atoi(args[1]);
  shape.letters = left > 2 ? std::atoi(args[2]) : 0;
  shape.free_slots_pct = left > 3 ? std::atoi(args[3]) : 0;
  if (shape.players < 1) {
    std::fprintf(stderr, "trovgen: PLAYERS must be at least 1\n");
    return 2;
  }
  if (shape.today.size() != 10) {
    std::fprintf(stderr, "trovgen: the date is mm-dd-yyyy\n");
    return 2;
  }
  try {
    trov::bench::WriteGame(args[0], shape);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "trovgen: %s\n", e.what());
    return 1;
  }
  return 0;
}

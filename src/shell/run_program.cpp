#include "shell/run_program.h"

namespace trov {

int Main(int, char**) { return 0; }

}  // namespace trov

#pragma once

namespace trov {

// The program's entry: chooses the backends, runs, and returns the exit status.
int Main(int argc, char** argv);

}  // namespace trov

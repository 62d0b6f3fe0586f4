#pragma once
// Runs a piece of a test in a child process on a pseudo-terminal of its own,
// as the program runs on a real terminal, and gives back what it wrote there.

#include <functional>
#include <string>

namespace trov {

struct PtyRun {
  std::string bytes;  // everything the child wrote to its terminal
  int status = -1;    // its exit status, -1 if it did not exit by itself
};

struct PtyEnvironment {
  const char* term;
  const char* lang;
};

// `body` runs in the child, with standard input, output and error on a new
// pseudo-terminal of 25 rows by 80 columns, TERM and LANG as given and no
// LC_ALL, LC_CTYPE, LINES, COLUMNS or TERMINFO; its return value is the exit
// status. `body` gets the write end of a pipe whose read end `drive` gets,
// with the terminal's master side, while the child runs.
PtyRun RunOnPty(const PtyEnvironment& environment, const std::function<int(int report)>& body,
                const std::function<void(int master, int reports)>& drive = nullptr);

}  // namespace trov

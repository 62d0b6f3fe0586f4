#pragma once
// Runs a piece of a test in a forked child, for what only a process of its own
// can show: signal handlers, exit statuses, locks held until the end.

#include <sys/types.h>

#include <functional>
#include <string>

namespace trov::test {

struct ChildRun {
  int status = -1;       // exit status, 128 + n after signal n, -1 if killed at the deadline
  std::string reported;  // what the child wrote to `report`
  double seconds = 0;    // from the start (or `started` call) to the end
};

// `body` gets the write end of a pipe; its return value is the exit status.
// `while_running` runs in the parent with the child's pid. A child still alive
// `deadline_seconds` after the start is killed.
ChildRun RunInChild(const std::function<int(int report)>& body,
                    const std::function<void(pid_t child)>& while_running = nullptr,
                    double deadline_seconds = 20);

// Runs a program with arguments in `directory`; standard input from /dev/null,
// standard output and error into `output`.
int RunProgram(const std::string& directory, const std::vector<std::string>& command,
               std::string* output = nullptr);

}  // namespace trov::test

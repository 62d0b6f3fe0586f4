/*
 * Forks a child onto a new pseudo-terminal, runs the body there and gathers its output. The parent
 * first lets the drive callback finish, then drains the terminal for up to 20 seconds, and reaps
 * the child, killing it if it will not end. Failures are added to the running test, and the status
 * then stays -1.
 */
#include "platform/terminal/pty_child.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace trov {

PtyRun RunOnPty(const PtyEnvironment& environment, const std::function<int(int)>& body,
                const std::function<void(int, int)>& drive) {
  PtyRun run;
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) {
    ADD_FAILURE() << "pipe failed";
    return run;
  }
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) {
    ADD_FAILURE() << "forkpty failed";
    return run;
  }
  if (child == 0) {
    close(pipe_ends[0]);
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LINES", "COLUMNS", "TERMINFO"}) unsetenv(name);
    setenv("TERM", environment.term, 1);
    setenv("LANG", environment.lang, 1);
    _exit(body(pipe_ends[1]));
  }
  // With this copy open, a read in the drive callback would never see end of file after the child
  // has gone.
  close(pipe_ends[1]);
  if (drive) drive(master, pipe_ends[0]);
  close(pipe_ends[0]);

  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  char buffer[4096];
  int status = 0;
  bool ended = false;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd readable{master, POLLIN, 0};
    if (poll(&readable, 1, 100) > 0) {
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;  // EIO: the child and its terminal are gone
      run.bytes.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    // Asked only after 100 ms without output, so that what is still queued gets read first.
    if (!ended) ended = waitpid(child, &status, WNOHANG) == child;
    if (ended) break;  // gone, and nothing more came
  }
  // This hangs up the terminal of a child still running, which then has 50 waits of 100 ms, about
  // 5 s, to end.
  close(master);
  for (int i = 0; i < 50 && !ended; ++i) {
    ended = waitpid(child, &status, WNOHANG) == child;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    ADD_FAILURE() << "the child did not end";
    return run;
  }
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

}  // namespace trov

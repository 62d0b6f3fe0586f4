/*
 * Forks a child, joins it to the parent by a pipe and reports how it ended. RunInChild runs a
 * function of the test and polls for its end so that it can enforce a deadline; RunProgram
 * replaces the child with another program and waits without one. In both, the end of the pipe's
 * data tells the parent that no writer is left, and StatusOf turns the wait status into a number.
 */
#include "support/child_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

namespace trov::test {
namespace {

int StatusOf(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

}  // namespace

ChildRun RunInChild(const std::function<int(int)>& body,
                    const std::function<void(pid_t)>& while_running, double deadline_seconds) {
  ChildRun run;
  int ends[2];
  if (pipe(ends) != 0) return run;
  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    // _exit skips the exit handlers and stdio buffers the child copied from the test process.
    _exit(body(ends[1]));
  }
  // As long as the parent held this end, the reader would never see the end of the data.
  close(ends[1]);
  // Reads until the child's end of the pipe closes, when it ends.
  std::thread reader([&] {
    char buffer[256];
    ssize_t n;
    while ((n = read(ends[0], buffer, sizeof buffer)) > 0) {
      run.reported.append(buffer, static_cast<size_t>(n));
    }
  });
  if (while_running) while_running(child);
  int wait_status = 0;
  bool ended = false;
  while (!ended) {
    ended = waitpid(child, &wait_status, WNOHANG) == child;
    if (ended) break;
    double passed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (passed > deadline_seconds) {
      kill(child, SIGKILL);
      waitpid(child, &wait_status, 0);
      reader.join();
      close(ends[0]);
      run.status = -1;
      run.seconds = passed;
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The reader appends to run.reported until it is joined.
  reader.join();
  close(ends[0]);
  run.status = StatusOf(wait_status);
  return run;
}

int RunProgram(const std::string& directory, const std::vector<std::string>& command,
               std::string* output) {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    dup2(ends[1], STDOUT_FILENO);
    dup2(ends[1], STDERR_FILENO);
    if (chdir(directory.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    // Returns only on failure. The path is taken as it stands, without a PATH search, and a
    // relative one starts from directory.
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(ends[1]);
  std::string text;
  char buffer[4096];
  ssize_t n;
  // Read before waiting: a child that fills the pipe would block and never end.
  while ((n = read(ends[0], buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<size_t>(n));
  close(ends[0]);
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  if (output) *output = text;
  return StatusOf(wait_status);
}

}  // namespace trov::test

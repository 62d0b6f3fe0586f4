// The program in a session of its own on a pseudo-terminal that is then
// closed: no SIGHUP comes, the terminal just goes. Reading a key fails, and
// the program must end as on SIGHUP, at once and without spinning.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "support/test_machine.h"

namespace trov {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// User and system time a running process has used, from /proc.
double CpuSecondsOf(pid_t pid) {
  // The process must not have been reaped yet, since its /proc entry goes with it.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The second field is the command name in parentheses, which may itself hold blanks or a ')'.
  // Splitting after the last ')' and the blank behind it starts reliably at field 3.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  // Fields are counted from 1 as in proc(5): 14 is user time and 15 system time, in clock ticks.
  // At 100 ticks a second, 30 and 20 ticks make 0.5 s.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stol(field);
  }
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

TEST(LostTerminal, EndsTheProgramAsAHangupWithinASecond) {
  test::TempDir game;
  {
    // The inner block closes the file, and so flushes it, before the fork below.
    std::ofstream config(game / "Trov.CFG", std::ios::binary);
    for (const char* line : {"The Trov", "0", "300", "60", "1", "Sysop Sam", "1", "40", "1",
                             "08:00", "22:00", "1", "0", "0", "2400"}) {
      config << line << "\r\n";
    }
  }
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::string slave_name = ptsname(master);
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ioctl(master, TIOCSWINSZ, &size);

  pid_t child = fork();
  if (child == 0) {
    setsid();  // a session of its own, and the terminal never its controlling one
    // A session leader without a terminal would get this one as its controlling terminal if
    // O_NOCTTY were left out, and closing the master would then send the SIGHUP that this test
    // must do without.
    int slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
    if (slave < 0) _exit(120);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    dup2(slave, STDERR_FILENO);
    close(slave);
    // A copy of the master left open here would keep the pseudo-terminal alive after the test
    // closes its own, and the program would never see it go.
    close(master);
    if (chdir(game.path().c_str()) != 0) _exit(121);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    execl(TROVUTIL_BINARY, TROVUTIL_BINARY, static_cast<char*>(nullptr));
    // Reached only when execl fails. The statuses 120, 121 and 127 tell which step went wrong, and
    // _exit skips the exit handlers copied from the test process.
    _exit(127);
  }
  ASSERT_GT(child, 0);

  // Until the banner waits for a key.
  std::string shown;
  auto deadline = Clock::now() + std::chrono::seconds(15);
  while (shown.find("Continue!") == std::string::npos && Clock::now() < deadline) {
    pollfd readable{master, POLLIN, 0};
    if (poll(&readable, 1, 100) <= 0) continue;
    char buffer[4096];
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    shown.append(buffer, static_cast<size_t>(n));
  }
  if (shown.find("Continue!") == std::string::npos) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    FAIL() << "the banner never came; the terminal got: " << shown;
  }
  // Time for the program to get from drawing the banner to waiting for its key, so that the CPU
  // time read next covers its start.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  double cpu_before = CpuSecondsOf(child);

  close(master);
  auto closed = Clock::now();
  int status = 0;
  rusage usage{};
  bool ended = false;
  while (!ended && Clock::now() - closed < std::chrono::seconds(3)) {
    // wait4 reaps the child and hands over its CPU times in one call; afterwards /proc could no
    // longer be asked.
    ended = wait4(child, &status, WNOHANG, &usage) == child;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  double taken = Seconds(Clock::now() - closed);
  if (!ended) {
    double cpu = CpuSecondsOf(child) - cpu_before;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    FAIL() << "still running 3 s after its terminal went, having used " << cpu
           << " s of CPU in that time";
  }
  ASSERT_TRUE(WIFEXITED(status));
  // 128 plus 1, the number of SIGHUP, as a shell reports a death by that signal. Here the program
  // has to exit with it by itself, which WIFEXITED has just confirmed.
  EXPECT_EQ(WEXITSTATUS(status), 129);
  EXPECT_LT(taken, 1.0);
  // The usage covers the child's whole life, so what it had used before the close is taken off.
  double cpu_after = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6 -
                     cpu_before;
  // Half of the elapsed time, plus 0.05 s for coarse clocks. A program that spun for 0.8 s would
  // use about 0.8 s, against a limit of 0.45 s.
  EXPECT_LT(cpu_after, 0.5 * taken + 0.05) << "CPU after the terminal went: " << cpu_after;
  std::cout << "[ terminal ] ended " << taken << " s after its terminal went, with " << cpu_after
            << " s of CPU in that time\n";
  // No error record: a hangup is no failure.
  EXPECT_FALSE(std::filesystem::exists(game / "TROVUTIL.ERR"));
}

}  // namespace
}  // namespace trov

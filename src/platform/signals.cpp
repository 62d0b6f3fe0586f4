#include "platform/signals.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace trov {
namespace {

volatile sig_atomic_t g_pending = 0;
const char* g_reset = "";

void OnSignal(int signal_number) {
  if (g_pending != 0) {
    ssize_t ignored = write(STDOUT_FILENO, g_reset, std::strlen(g_reset));
    (void)ignored;
    _exit(128 + signal_number);
  }
  g_pending = signal_number;
}

}  // namespace

void InstallSignalHandlers(const char* emergency_reset) {
  g_reset = emergency_reset;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait returns at once
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

int PendingSignal() { return g_pending; }

void ThrowIfSignalled() {
  if (g_pending != 0) throw Interrupted(g_pending);
}

}  // namespace trov

#include "platform/signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace trov {
namespace {

// Lock-free atomics are safe in a signal handler, as sig_atomic_t is.
std::atomic<int> g_pending{0};
std::atomic<int> g_step_depth{0};
// A second signal that came during a write step, waiting for its end.
std::atomic<int> g_deferred{0};
const char* g_reset = "";
static_assert(std::atomic<int>::is_always_lock_free);

[[noreturn]] void EndAtOnce(int signal_number) {
  ssize_t ignored = write(STDOUT_FILENO, g_reset, std::strlen(g_reset));
  (void)ignored;
  _exit(128 + signal_number);
}

void OnSignal(int signal_number) {
  int expected = 0;
  if (g_pending.compare_exchange_strong(expected, signal_number)) return;
  if (g_step_depth.load() > 0) {
    g_deferred.store(signal_number);
    return;
  }
  EndAtOnce(signal_number);
}

}  // namespace

void InstallSignalHandlers(const char* emergency_reset) {
  g_reset = emergency_reset;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  // One handler at a time: a signal during the handler waits for it.
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGTERM);
  sigaddset(&action.sa_mask, SIGHUP);
  sigaddset(&action.sa_mask, SIGINT);
  action.sa_flags = 0;  // no SA_RESTART: a wait returns at once
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

int PendingSignal() { return g_pending.load(); }

void ThrowIfSignalled() {
  int pending = g_pending.load();
  if (pending != 0 && g_step_depth.load() == 0) throw Interrupted(pending);
}

void NoteTerminalLost() {
  int expected = 0;
  g_pending.compare_exchange_strong(expected, SIGHUP);
}

DeferSignals::DeferSignals() { g_step_depth.fetch_add(1); }

DeferSignals::~DeferSignals() {
  if (g_step_depth.fetch_sub(1) != 1) return;
  // A step left by a failure goes on to the error record first.
  int deferred = g_deferred.load();
  if (deferred != 0 && std::uncaught_exceptions() == 0) EndAtOnce(deferred);
}

}  // namespace trov

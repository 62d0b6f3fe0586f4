#pragma once
// SIGTERM, SIGHUP and SIGINT end the program at its next wait, after its
// files are closed and the terminal is restored. A second one ends it at once.

#include <exception>

namespace trov {

class Interrupted : public std::exception {
 public:
  explicit Interrupted(int signal_number) : signal_number_(signal_number) {}
  int signal_number() const { return signal_number_; }
  const char* what() const noexcept override { return "interrupted by a signal"; }

 private:
  int signal_number_;
};

// `emergency_reset` is written to the terminal when a second signal comes
// before the first was served (it must be a plain byte string).
void InstallSignalHandlers(const char* emergency_reset);
// 0, or the number of a signal that has come.
int PendingSignal();
// Throws Interrupted when a signal has come.
void ThrowIfSignalled();

}  // namespace trov

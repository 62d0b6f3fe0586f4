#pragma once
// SIGTERM, SIGHUP and SIGINT end the program at its next wait, after its
// files are closed and the terminal is restored. A second one ends it at once,
// except while a write step is under way (DeferSignals): then it waits for the
// end of the step, so no record and no multi-record step is cut in half.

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

// `emergency_reset` is written to the terminal when the program ends at once
// on a second signal (it must be a plain byte string).
void InstallSignalHandlers(const char* emergency_reset);
// 0, or the number of a signal that has come.
int PendingSignal();
// Throws Interrupted when a signal has come, outside a write step only.
// Long walks over the files call it between records.
void ThrowIfSignalled();
// The terminal has gone without a hangup signal: from now on the program
// behaves as if SIGHUP had come.
void NoteTerminalLost();

// Marks "a write step is in progress" for as long as it lives: one record
// (Files::Put, Files::Write) or several that must be written together (one
// pass of the mail compaction, one letter's lines and index record, one
// player's deletion). Steps nest. While one lives, ThrowIfSignalled throws
// nothing, and a second signal waits for the outermost step to end; the
// program then ends at once, as it would have outside the step. Wrap a step
// with `DeferSignals step;` at the top of the block that writes it.
class DeferSignals {
 public:
  DeferSignals();
  ~DeferSignals();
  DeferSignals(const DeferSignals&) = delete;
  DeferSignals& operator=(const DeferSignals&) = delete;
};

}  // namespace trov

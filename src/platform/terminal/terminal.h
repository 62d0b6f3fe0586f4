#pragma once
// The terminal the interactive program draws on and reads keys from, whatever
// drives it. While one runs nothing else may write to the terminal, so
// standard error is held back until Restore.

#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/keyboard.h"

namespace trov {

class Terminal {
 public:
  virtual ~Terminal() = default;
  virtual Display& display() = 0;
  virtual Keyboard& keyboard() = 0;
  // Gives the terminal and standard error back. Safe to call twice; the
  // display and keyboard do nothing afterwards.
  virtual void Restore() = 0;
};

// The terminal on standard input and output; nullptr and a one-line reason
// in `why` when it cannot be used.
std::unique_ptr<Terminal> StartTerminal(std::string& why);

// Bytes that bring the terminal StartTerminal gives back to its normal state
// from a signal handler; known before it starts.
const char* TerminalEmergencyReset();

// Whether this process has a terminal for the interactive program: standard
// input and output on one, and TERM naming one (not empty, not "dumb").
bool HasUsableTerminal();

}  // namespace trov

#pragma once
// Keeps standard error off the terminal while curses draws on it: fd 2 goes
// to an unlinked temporary file, and what was caught there is written to the
// real standard error when the hold is released.

namespace trov {

class StderrHold {
 public:
  StderrHold() = default;
  ~StderrHold() { Release(); }
  StderrHold(const StderrHold&) = delete;
  StderrHold& operator=(const StderrHold&) = delete;

  // False (and nothing held) when fd 2 cannot be redirected.
  bool Hold();
  // Puts fd 2 back and copies what was caught to it. Safe to call twice.
  void Release();
  bool holding() const { return saved_fd_ >= 0; }

 private:
  int saved_fd_ = -1;
  int capture_fd_ = -1;
};

}  // namespace trov

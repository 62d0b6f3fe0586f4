#pragma once
// The backend for a run with no terminal (from cron, or with standard output
// sent to a file): what the program prints becomes plain UTF-8 lines, and
// every "hit a key" passes at once.

#include <array>
#include <cstdio>
#include <string>

#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace trov {

// A row is written out once the cursor leaves it after something was printed
// on it: as it then stands, trailing blanks removed. A line end on a row with
// nothing printed since gives an empty line; a row left blank by erasing, and
// left otherwise, gives none. Attach with screen.SetObserver(&transcript).
class PlainTranscript : public ScreenObserver, public Display {
 public:
  PlainTranscript(const Screen& screen, std::FILE* out);
  ~PlainTranscript() override;

  void CellWritten(int row, int column) override;
  void LineEnded(int row) override;
  void CursorMoved(int row, int column) override;
  void Cleared() override;
  void Scrolled() override;

  void Present(const Screen&) override;
  // The first write to `out` that failed, as the system said it; the lines
  // after it are still tried.
  std::string OutputFailure() const override { return failure_; }
  // Writes out the row in hand: at the end of the run (the destructor does it too).
  void Flush();

 private:
  void LeaveRow();
  void Emit(bool even_if_blank);
  void FlushOut();

  const Screen& screen_;
  std::FILE* out_;
  // The cursor's row as last seen; may be one below the screen between a line
  // end on row 25 and the scroll that follows it.
  int row_ = 1;
  bool written_ = false;
  // The row's text as of its last write: clearing the screen wipes it before
  // the transcript hears of it.
  std::string text_;
  std::string failure_;
};

class PlainKeyboard : public Keyboard {
 public:
  std::string Poll() override { return "\r"; }
  void WaitForInput(int) override {}
};

}  // namespace trov

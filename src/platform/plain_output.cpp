/*
 * Turns the screen's change reports into lines of text. A write marks the row in hand and copies
 * its text; leaving that row, ending its line, clearing or flushing emits the copy, while a scroll
 * only renumbers it.
 */
#include "platform/plain_output.h"

#include <cerrno>
#include <cstring>

#include "platform/cp437.h"

namespace trov {

PlainTranscript::PlainTranscript(const Screen& screen, std::FILE* out)
    : screen_(screen), out_(out), row_(screen.row()) {}

PlainTranscript::~PlainTranscript() { Flush(); }

void PlainTranscript::CellWritten(int row, int) {
  if (row != row_) {
    LeaveRow();
    row_ = row;
  }
  written_ = true;
  text_ = std::string(screen_.RowText(row));
}

void PlainTranscript::LineEnded(int row) {
  if (row != row_) {
    LeaveRow();
    row_ = row;
  }
  Emit(true);
  row_ = row + 1;
}

void PlainTranscript::CursorMoved(int row, int) {
  // Moves within the row keep it open, so text placed there later joins the same line.
  if (row == row_) return;
  LeaveRow();
  row_ = row;
}

void PlainTranscript::Cleared() {
  LeaveRow();
  row_ = 1;
}

void PlainTranscript::Scrolled() {
  // The row in hand moved up with the others; its text is unchanged.
  --row_;
}

// Only the stream is flushed: the row in hand may still change, so it stays back.
void PlainTranscript::Present(const Screen&) { FlushOut(); }

void PlainTranscript::Flush() {
  LeaveRow();
  FlushOut();
}

void PlainTranscript::FlushOut() {
  if (std::fflush(out_) != 0 && failure_.empty()) failure_ = std::strerror(errno);
}

void PlainTranscript::LeaveRow() {
  if (written_) Emit(false);
}

void PlainTranscript::Emit(bool even_if_blank) {
  std::string line = written_ ? Cp437ToUtf8(text_) : std::string();
  while (!line.empty() && line.back() == ' ') line.pop_back();
  // Reset even when nothing gets written, so the old text cannot be emitted twice.
  written_ = false;
  if (line.empty() && !even_if_blank) return;
  line += '\n';
  if (std::fwrite(line.data(), 1, line.size(), out_) != line.size() && failure_.empty()) {
    failure_ = std::strerror(errno);
  }
}

}  // namespace trov

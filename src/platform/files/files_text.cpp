/*
 * Reads and writes text files in sequence, with position as the one cursor. PeekByte looks at the
 * next byte through the read-ahead buffer without moving; LineInput and ReadByte move position
 * themselves, and Eof leaves it alone. A byte 26 ends the input wherever it stands and is never
 * consumed, so these three keep reporting the end there. Output goes to the host at once, and
 * position moves on only after a write that succeeded.
 */
#include "platform/files/files.h"

#include <algorithm>
#include <cerrno>

#include "platform/failure.h"
#include "platform/signals.h"

namespace trov {
namespace {

constexpr size_t kReadChunk = 4096;

}  // namespace

int Files::PeekByte(OpenFile& file) {
  // With a buffer of 4096 bytes that starts at 0, position 4095 is still inside; position 4096 is
  // outside and brings in the next chunk.
  std::int64_t in_buffer = file.position - file.buffer_start;
  if (in_buffer < 0 || in_buffer >= static_cast<std::int64_t>(file.buffer.size())) {
    file.buffer.assign(kReadChunk, '\0');
    ssize_t n = host_.ReadAt(file.fd, file.buffer.data(), kReadChunk, file.position);
    if (n < 0) {
      int e = errno;
      file.buffer.clear();
      RaiseErrno(e, false, false, "read");
    }
    file.buffer.resize(static_cast<size_t>(n));
    file.buffer_start = file.position;
    in_buffer = 0;
    // The buffer is left empty at the end, so the next call asks the host again and sees bytes
    // added since.
    if (n == 0) return -1;
    // A byte at or past the limit: the file has grown too large since it was opened.
    if (file.max_bytes >= 0 && file.position + n > file.max_bytes) {
      off_t size = host_.Size(file.fd);
      // The size may have failed or shrunk by now; the larger value keeps the message from naming
      // a size within the limit.
      RaiseTooLarge(file.dos_name, std::max<std::int64_t>(size, file.max_bytes + 1),
                    file.max_bytes);
    }
  }
  // Read as unsigned, so a byte 255 stays 255 and is not mistaken for the -1 of the end.
  return static_cast<unsigned char>(file.buffer[static_cast<size_t>(in_buffer)]);
}

bool Files::Eof(int number, std::source_location where) {
  CallSite site(where);
  OpenFile& file = Lookup(number, FileMode::kInput);
  int next = PeekByte(file);
  return next < 0 || next == 26;
}

std::string Files::LineInput(int number, std::source_location where) {
  CallSite site(where);
  OpenFile& file = Lookup(number, FileMode::kInput);
  int next = PeekByte(file);
  if (next < 0 || next == 26) Raise(error_code::kInputPastEndOfFile);
  std::string line;
  while (true) {
    next = PeekByte(file);
    if (next < 0 || next == 26) break;
    ++file.position;
    if (next == '\r') {
      // The CR is already consumed, so this peek may load the next chunk, and a pair split between
      // two chunks still counts as one line end. A lone CR leaves the following byte for the next
      // line.
      if (PeekByte(file) == '\n') ++file.position;
      break;
    }
    if (next == '\n') break;
    if (line.size() < kMaxLineLength) line += static_cast<char>(next);
  }
  return line;
}

int Files::ReadByte(int number, std::source_location where) {
  CallSite site(where);
  OpenFile& file = Lookup(number, FileMode::kInput);
  int next = PeekByte(file);
  if (next < 0 || next == 26) return -1;
  ++file.position;
  return next;
}

void Files::Write(int number, std::string_view text, std::source_location where) {
  CallSite site(where);
  DeferSignals step;
  OpenFile& file = Lookup(number, FileMode::kOutput, true);
  if (text.empty()) return;
  if (host_.WriteAt(file.fd, text.data(), text.size(), file.position) < 0) {
    // Text goes on at the end of the file: a line the disk took in part is cut off again.
    int e = errno;
    host_.Truncate(file.fd, file.position);
    RaiseErrno(e, false, false, "write");
  }
  file.position += static_cast<std::int64_t>(text.size());
}

void Files::WriteLine(int number, std::string_view text, std::source_location where) {
  CallSite site(where);
  std::string line(text);
  line += "\r\n";
  // Text and line end go in one write, so a failure cuts off both together.
  Write(number, line);
}

}  // namespace trov

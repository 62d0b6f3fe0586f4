/*
 * Appends bytes and holes to a new file at a running offset kept in memory. Only a trailing hole
 * needs Finish, since a later write beyond a hole lengthens the file by itself.
 */
#include "platform/files/fresh_file_writer.h"

#include <cerrno>

#include "platform/failure.h"

namespace trov {

void FreshFileWriter::Write(std::string_view bytes) {
  if (bytes.empty()) return;
  if (host_.WriteAt(fd_, bytes.data(), bytes.size(), written_) < 0) {
    RaiseErrno(errno, false, false, what_);
  }
  written_ += static_cast<off_t>(bytes.size());
  ends_in_hole_ = false;
}

void FreshFileWriter::LeaveHole(off_t length) {
  if (length <= 0) return;
  written_ += length;
  ends_in_hole_ = true;
}

void FreshFileWriter::Finish() {
  if (ends_in_hole_ && host_.Truncate(fd_, written_) != 0) RaiseErrno(errno, false, false, what_);
}

}  // namespace trov

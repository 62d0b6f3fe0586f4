#pragma once
// Fills a file just made, from its first byte on, with bytes and holes: what
// a whole-file rewrite and a copy into a new folder both write through.

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/files/host_files.h"

namespace trov {

class FreshFileWriter {
 public:
  // `what` names the file in a failure.
  FreshFileWriter(HostFiles& host, int fd, std::string what)
      : host_(host), fd_(fd), what_(std::move(what)) {}

  // Appends bytes.
  void Write(std::string_view bytes);
  // Goes on `length` bytes further without writing them: they read as zeros
  // and take no room on the disk.
  void LeaveHole(off_t length);
  // Gives the file its whole length when it ends in a hole; the descriptor
  // stays open.
  void Finish();

 private:
  HostFiles& host_;
  int fd_;
  std::string what_;
  off_t written_ = 0;
  bool ends_in_hole_ = false;
};

}  // namespace trov

/*
 * Swaps fd 2 for a temporary file and back again: Hold parks the real descriptor in saved_fd_, and
 * Release reinstates it before replaying the capture.
 */
#include "platform/terminal/stderr_hold.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace trov {
namespace {

// A temporary file that no name refers to: it goes away with its last fd.
int OpenUnlinkedFile() {
  const char* dir = std::getenv("TMPDIR");
  std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/trovutil-stderr-XXXXXX";
  int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  unlink(pattern.c_str());
  return fd;
}

// write may take fewer bytes than asked, so this goes on with the remainder; a failure other than
// EINTR drops the rest.
void WriteAll(int fd, const char* data, ssize_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, static_cast<size_t>(size));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= n;
  }
}

}  // namespace

bool StderrHold::Hold() {
  if (holding()) return true;
  int capture = OpenUnlinkedFile();
  if (capture < 0) return false;
  // Text still buffered belongs to the real standard error, so it leaves before fd 2 changes.
  std::fflush(stderr);
  // The floor of 3 keeps the copy off the standard descriptors, even if one of them is closed.
  int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (saved < 0 || dup2(capture, STDERR_FILENO) < 0) {
    if (saved >= 0) close(saved);
    close(capture);
    return false;
  }
  saved_fd_ = saved;
  capture_fd_ = capture;
  return true;
}

void StderrHold::Release() {
  if (!holding()) return;
  std::fflush(stderr);
  // fd 2 must be back first, or the replay would write into the capture itself.
  dup2(saved_fd_, STDERR_FILENO);
  close(saved_fd_);
  saved_fd_ = -1;
  char buffer[4096];
  off_t offset = 0;
  while (true) {
    ssize_t n = pread(capture_fd_, buffer, sizeof buffer, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    WriteAll(STDERR_FILENO, buffer, n);
    offset += n;
  }
  close(capture_fd_);
  capture_fd_ = -1;
}

}  // namespace trov

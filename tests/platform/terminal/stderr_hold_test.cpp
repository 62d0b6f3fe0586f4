/*
 * Checks that StderrHold keeps back what is written to standard error and lets it through, in
 * order, on Release or destruction. The fixture swaps descriptor 2 for a temporary file before
 * each test, so that the file's content shows what got past the hold.
 */
#include "platform/terminal/stderr_hold.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace trov {
namespace {

// Points fd 2 at a file of the test's own for the test's duration.
class StderrHoldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Buffered text must leave before the descriptor changes, or it would land in the test's file.
    std::fflush(stderr);
    original_ = dup(STDERR_FILENO);
    char name[] = "/tmp/stderr-hold-test-XXXXXX";
    file_ = mkstemp(name);
    // The open descriptor keeps the nameless file alive until TearDown closes it.
    unlink(name);
    ASSERT_GE(file_, 0);
    dup2(file_, STDERR_FILENO);
  }
  void TearDown() override {
    std::fflush(stderr);
    dup2(original_, STDERR_FILENO);
    close(original_);
    close(file_);
  }
  std::string WhatReachedStderr() {
    std::string text;
    char buffer[256];
    ssize_t n;
    off_t offset = 0;
    // pread leaves the file offset alone; descriptor 2 shares it, so a plain read would move where
    // later writes land.
    while ((n = pread(file_, buffer, sizeof buffer, offset)) > 0) {
      text.append(buffer, static_cast<size_t>(n));
      offset += n;
    }
    return text;
  }
  static void WriteToFd2(const std::string& text) {
    ASSERT_EQ(write(STDERR_FILENO, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

 private:
  int original_ = -1;
  int file_ = -1;
};

TEST_F(StderrHoldTest, HeldTextAppearsOnlyAfterRelease) {
  WriteToFd2("before ");
  StderrHold hold;
  ASSERT_TRUE(hold.Hold());
  WriteToFd2("ALSA lib: no card\n");
  std::fprintf(stderr, "through stdio\n");
  EXPECT_EQ(WhatReachedStderr(), "before ");
  hold.Release();
  EXPECT_EQ(WhatReachedStderr(), "before ALSA lib: no card\nthrough stdio\n");
  WriteToFd2("after");
  // A second Release must not repeat the held text.
  hold.Release();
  EXPECT_EQ(WhatReachedStderr(), "before ALSA lib: no card\nthrough stdio\nafter");
}

TEST_F(StderrHoldTest, TheDestructorReleases) {
  {
    StderrHold hold;
    ASSERT_TRUE(hold.Hold());
    WriteToFd2("held");
    EXPECT_EQ(WhatReachedStderr(), "");
  }
  EXPECT_EQ(WhatReachedStderr(), "held");
}

}  // namespace
}  // namespace trov

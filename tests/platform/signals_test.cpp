// The signal handlers in a child process of their own: the first signal waits
// for the program's next wait, a second one ends the run at once, except
// during a write step, whose end it waits for.

#include "platform/signals.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "support/child_run.h"

namespace trov {
namespace {

void Report(int fd, const char* text) {
  ssize_t ignored = write(fd, text, std::char_traits<char>::length(text));
  (void)ignored;
}

// What ThrowIfSignalled does now, as a word for the parent.
void ReportThrow(int fd) {
  try {
    ThrowIfSignalled();
    Report(fd, "quiet;");
  } catch (const Interrupted& interrupted) {
    Report(fd, interrupted.signal_number() == SIGTERM ? "SIGTERM;" : "other;");
  }
}

TEST(Signals, TheFirstSignalWaitsForTheNextCheck) {
  test::ChildRun run = test::RunInChild([](int report) {
    InstallSignalHandlers("");
    ReportThrow(report);
    raise(SIGTERM);
    Report(report, "went on;");
    ReportThrow(report);
    return 0;
  });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.reported, "quiet;went on;SIGTERM;");
}

TEST(Signals, ASecondSignalEndsTheRunAtOnceOutsideAWriteStep) {
  test::ChildRun run = test::RunInChild([](int report) {
    InstallSignalHandlers("");
    raise(SIGTERM);
    raise(SIGHUP);
    Report(report, "went on;");
    return 0;
  });
  EXPECT_EQ(run.status, 128 + SIGHUP);
  EXPECT_EQ(run.reported, "");
}

TEST(Signals, ASecondSignalWaitsForTheOutermostWriteStep) {
  test::ChildRun run = test::RunInChild([](int report) {
    InstallSignalHandlers("");
    {
      DeferSignals pass;
      raise(SIGTERM);
      {
        DeferSignals record;
        raise(SIGTERM);
        Report(report, "record written;");
      }
      // Inside a step a pending signal throws nothing: the step is not cut.
      ReportThrow(report);
      Report(report, "pass written;");
    }
    Report(report, "went on;");
    return 0;
  });
  EXPECT_EQ(run.status, 128 + SIGTERM);
  EXPECT_EQ(run.reported, "record written;quiet;pass written;");
}

TEST(Signals, AStepLeftByAFailureGoesOnToTheErrorRecord) {
  test::ChildRun run = test::RunInChild([](int report) {
    InstallSignalHandlers("");
    try {
      DeferSignals step;
      raise(SIGTERM);
      raise(SIGTERM);
      throw std::runtime_error("disk full");
    } catch (const std::runtime_error&) {
      Report(report, "failure caught;");
    }
    return 1;
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.reported, "failure caught;");
}

TEST(Signals, ALostTerminalCountsAsAHangup) {
  test::ChildRun run = test::RunInChild([](int report) {
    InstallSignalHandlers("");
    NoteTerminalLost();
    try {
      ThrowIfSignalled();
    } catch (const Interrupted& interrupted) {
      return 128 + interrupted.signal_number();
    }
    Report(report, "not interrupted");
    return 0;
  });
  EXPECT_EQ(run.status, 128 + SIGHUP);
  EXPECT_EQ(run.reported, "");
}

}  // namespace
}  // namespace trov

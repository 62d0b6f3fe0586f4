// The review's search for the next player over a huge, nearly empty log (a
// sparse Trov.Log of 4.6 GB, one pass over it takes seconds) must end within
// a second of a signal, in a process of its own.

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include "data/record_bytes.h"
#include "data/user_log.h"
#include "platform/signals.h"
#include "shell/error_trap.h"
#include "support/child_run.h"
#include "support/test_machine.h"
#include "users/show_user_status.h"

namespace trov {
namespace {

TEST(LongWalk, TheSearchForTheNextPlayerEndsWithinASecondOfASignal) {
  constexpr std::int64_t kRecords = 40'000'000;
  test::TestMachine tm;
  UserRecord sysop = NewUserRecord();
  sysop.UserName = FixedWidth("SYSOP", 31);
  sysop.Status = 1;
  tm.WriteFile("Trov.Log", EncodeUserRecord(sysop));
  std::filesystem::resize_file(tm.dir.path() / "Trov.Log", kRecords * kUserRecordLength);

  test::ChildRun run = test::RunInChild(
      [&](int) {
        InstallSignalHandlers("");
        TrapOutcome outcome = RunUnderErrorTrap(
            tm.cx,
            [&] {
              // Opened without the log's size limit, so that one walk lasts seconds.
              int log_file = tm.files.OpenRandomFree("Trov.Log", kUserRecordLength);
              std::int64_t current_user = 2;  // the only player is behind the walk
              ShowUserStatus(tm.cx, log_file, current_user);
            },
            false);
        return outcome.status;
      },
      [&](pid_t child) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(child, SIGTERM);
      },
      5);
  EXPECT_EQ(run.status, 128 + SIGTERM) << "ended after " << run.seconds << " s";
  // The signal came 0.3 s after the start.
  EXPECT_LT(run.seconds, 0.3 + 1.0);
  std::cout << "[ walk     ] ended " << run.seconds - 0.3 << " s after the signal\n";
}

}  // namespace
}  // namespace trov

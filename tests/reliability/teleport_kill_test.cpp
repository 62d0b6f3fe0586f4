// A teleport stopped at each of its file calls: as a kill leaves the files
// just before the call, and as the failure of the call leaves them. The
// memory file is always wholly the old one or wholly the new one, and the
// log never puts the player on the new level while the memory is the old
// level's.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <string>

#include "data/user_log.h"
#include "platform/failure.h"
#include "platform/files/whole_file.h"
#include "reliability/fault_game.h"
#include "reliability/fault_host.h"
#include "support/test_machine.h"
#include "users/teleport_user.h"

namespace trov {
namespace {

using test::FaultHost;
using test::FaultKind;
using test::FileTree;
using test::TestMachine;

constexpr char kMemory[] = "TrovData/Game2.dat";
constexpr char kLog[] = "Trov.Log";

struct Files2 {
  std::string memory, log;
};

Files2 StateOf(const FileTree& tree) {
  auto at = [&](const char* name) {
    auto it = tree.find(name);
    return it == tree.end() ? std::string("<none>") : it->second;
  };
  return {at(kMemory), at(kLog)};
}

bool HasFreshFile(const FileTree& tree) {
  for (const auto& [name, bytes] : tree) {
    if (name.ends_with(kFreshFileSuffix)) return true;
  }
  return false;
}

using Outcome = test::StoppedRun;

// Marla, user 2, beamed from level 1 to level 2; call `k` fails (0: none).
Outcome Teleport(FaultHost& host, int k) {
  TestMachine tm(host);
  test::WriteFaultGame(tm, false);
  int log_file = OpenUserLog(tm.files);
  tm.keyboard.Type("y2\r  ");
  std::int64_t user = test::kMarla;
  return test::RunStopped(host, tm, k, EIO, FaultKind::kOnce,
                          [&] { TeleportUser(tm.cx, log_file, user); });
}

// What is wrong with a state of the two files; empty when nothing.
std::string Problems(const Files2& now, const Files2& old_files, const Files2& new_files) {
  std::string problems;
  bool old_memory = now.memory == old_files.memory, new_memory = now.memory == new_files.memory;
  bool old_log = now.log == old_files.log, new_log = now.log == new_files.log;
  if (!old_memory && !new_memory) problems += " the memory file is neither the old nor the new;";
  if (!old_log && !new_log) problems += " the log is neither the old nor the new;";
  if (new_log && old_memory) problems += " the player is on the new level with the old memory;";
  return problems;
}

TEST(TeleportKill, AtEveryFileCallTheMemoryFileIsWholeAndNeverBehindTheLog) {
  FaultHost host;
  Outcome clean = Teleport(host, 0);
  ASSERT_FALSE(clean.failed);
  {
    TestMachine tm;
    test::WriteFaultGame(tm, false);
    FileTree before = test::TreeOf(tm.dir.path());
    Files2 old_files = StateOf(before), new_files = StateOf(clean.after);
    ASSERT_NE(old_files.memory, new_files.memory);
    ASSERT_NE(old_files.log, new_files.log);
    ASSERT_GT(clean.calls, 5);

    for (int k = 1; k <= clean.calls; ++k) {
      Outcome stopped = Teleport(host, k);
      std::string killed = Problems(StateOf(stopped.at_kill), old_files, new_files);
      EXPECT_EQ(killed, "") << "killed before call " << k << " ("
                            << test::HostCallName(host.calls()[static_cast<size_t>(k - 1)]) << ")";
      std::string failed = Problems(StateOf(stopped.after), old_files, new_files);
      EXPECT_TRUE(stopped.failed) << "call " << k;
      EXPECT_EQ(failed, "") << "call " << k << " failed";
      EXPECT_FALSE(HasFreshFile(stopped.after)) << "call " << k << " failed";
    }
    std::cout << "[ kill     ] Teleport: " << clean.calls << " calls, " << 2 * clean.calls
              << " stopped states checked\n";
  }
}

}  // namespace
}  // namespace trov

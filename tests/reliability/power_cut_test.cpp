// Each operation that writes the game, recorded at the host's file calls on a
// real game folder, and every folder a power cut during it may leave checked
// for files that agree (reliability/game_agreement.h): after each prefix of
// the calls, with every write not yet flushed lost, and with each such write
// kept alone or lost alone (crash_states.h).

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>

#include "mail/compress_mail.h"
#include "mail/send_mail.h"
#include "maintenance/backup_restore.h"
#include "maintenance/purge_fixture.h"
#include "maintenance/unattended_purge.h"
#include "reliability/crash_states.h"
#include "reliability/fault_game.h"
#include "reliability/game_agreement.h"
#include "shell/error_trap.h"
#include "shell/start_up.h"
#include "support/game_generator.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::CrashState;
using test::RecordingHost;
using test::TestMachine;

struct Operation {
  const char* name;
  // Lays out the game; whatever it writes is on the disk before the run.
  std::function<void(TestMachine&)> lay_out;
  std::function<void(TestMachine&)> run;
};

void PrintTo(const Operation& operation, std::ostream* out) { *out << operation.name; }

bench::GameShape Shape(int players, int letters, int free_slots_pct, int idle_pct) {
  bench::GameShape shape;
  shape.players = players;
  shape.letters = letters;
  shape.free_slots_pct = free_slots_pct;
  shape.idle_pct = idle_pct;
  return shape;
}

void Generated(TestMachine& tm, const bench::GameShape& shape) {
  bench::WriteGame(tm.dir.path(), shape);
}

void UnattendedPurge(TestMachine& tm) {
  tm.cx.state.AutoMode = 1;
  ASSERT_EQ(RunUnattendedPurge(tm.cx), 0);
}

// The whole program from its start, as the fault sweeps drive it.
void Program(TestMachine& tm, const std::string& keys) {
  tm.keyboard.Type(keys);
  TrapOutcome outcome = RunUnderErrorTrap(
      tm.cx, [&] { StartProgram(tm.cx, false); }, false);
  ASSERT_EQ(outcome.status, 0) << outcome.for_stderr;
}

void SmallGame(TestMachine& tm) { test::WriteFaultGame(tm, false); }

const Operation kOperations[] = {
    {"PurgeOf400PlayersWithAFullIndex",
     [](TestMachine& tm) { Generated(tm, Shape(400, bench::kMaxLetters, 0, 50)); },
     UnattendedPurge},
    {"CompactionOfAHalfFreeIndex", [](TestMachine& tm) { Generated(tm, Shape(400, 1200, 50, 0)); },
     [](TestMachine& tm) { CompressMail(tm.cx); }},
    {"SendingToAll", [](TestMachine& tm) { Generated(tm, Shape(400, 1000, 50, 0)); },
     [](TestMachine& tm) {
       tm.cx.state.SysopNumber = 1;
       tm.keyboard.Type("News\rTo every player, one copy each./M\r");
       SendMailToAll(tm.cx);
     }},
    {"SendingToOne", SmallGame, [](TestMachine& tm) { Program(tm, "xrThanks\rNoted/M\rq"); }},
    {"Zap", SmallGame, [](TestMachine& tm) { Program(tm, "xqunzyqq"); }},
    {"Teleport", SmallGame, [](TestMachine& tm) { Program(tm, "xqunty2\rxxqq"); }},
    {"ConverterSave", SmallGame, [](TestMachine& tm) { Program(tm, "xqc3\rs0\rq"); }},
    {"Mirroring", SmallGame, [](TestMachine& tm) { Program(tm, "xqc3\rmyya0\rq"); }},
    {"Restore",
     [](TestMachine& tm) {
       test::WriteFaultGame(tm, true);
       UnattendedPurge(tm);
     },
     [](TestMachine& tm) {
       std::vector<std::string> stamps = test::BackupStamps(tm);
       ASSERT_EQ(stamps.size(), 1u);
       test::Transcript(tm, [&] { ASSERT_EQ(RestoreBackup(tm.cx, stamps.front()), 0); });
     }},
};

#if defined(__SANITIZE_ADDRESS__)
// Each state costs some twenty times more under the sanitizers: fewer states.
constexpr test::CrashPlan kPlan{100, 8};
#else
constexpr test::CrashPlan kPlan{};
#endif

class PowerCut : public testing::TestWithParam<Operation> {};

TEST_P(PowerCut, EveryCrashStateLeavesTheFilesAgreeing) {
  const Operation& operation = GetParam();
  RecordingHost host;
  TestMachine tm(host);
  operation.lay_out(tm);
  ASSERT_FALSE(HasFatalFailure());
  host.Start(tm.dir.path().string());
  operation.run(tm);
  ASSERT_FALSE(HasFatalFailure());
  tm.files.CloseAll();
  const test::Recording& recording = host.recording();
  for (const std::string& gap : recording.unrecorded) ADD_FAILURE() << gap;
  ASSERT_FALSE(recording.calls.empty());

  const test::GameAgreement agreement(test::StateBeforeTheRun(recording),
                                      test::StateAfterEveryCall(recording));
  ASSERT_EQ(agreement.Problems(test::StateAfterEveryCall(recording)), "");
  test::CrashCount count = test::CheckCrashStates(
      recording, kPlan, [&](const CrashState& state) { return agreement.Problems(state); });
  std::cout << "[ crash    ] " << operation.name << ": " << count.calls << " calls recorded, "
            << count.prefixes << " prefixes, " << count.all_lost + count.one_apart
            << " states checked (" << count.all_lost << " with every unflushed write lost, "
            << count.one_apart << " with one kept or lost alone), " << count.broken << " broken\n";
  EXPECT_EQ(count.broken, 0u) << count.first_problems;
}

INSTANTIATE_TEST_SUITE_P(Operations, PowerCut, testing::ValuesIn(kOperations),
                         [](const testing::TestParamInfo<Operation>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace trov

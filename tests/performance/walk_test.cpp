// The review's walks over runs of free log records: the status display's
// search for the next player and the step back to the previous one must land
// where the record-by-record walks land, and read the log in runs, not once
// per record passed.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "console/number_text.h"
#include "data/record_bytes.h"
#include "data/user_log.h"
#include "performance/step_by_step.h"
#include "reliability/fault_host.h"
#include "support/game_generator.h"
#include "support/test_machine.h"
#include "users/review_users.h"
#include "users/show_user_status.h"

namespace trov {
namespace {

using test::TestMachine;

std::string LogWithPlayersAt(std::int64_t records, const std::set<std::int64_t>& players) {
  std::string log;
  for (std::int64_t r = 1; r <= records; ++r) {
    UserRecord user = NewUserRecord();
    user.UserName = FixedWidth("Player " + std::to_string(r), 31);
    user.LastDate = "12-01-2026";
    user.Status = static_cast<std::int16_t>(players.count(r) ? 1 : (r % 3 == 0 ? 2 : 0));
    log += EncodeUserRecord(user);
  }
  return log;
}

struct Log {
  const char* name;
  std::string bytes;
};

std::vector<Log> Logs() {
  bench::GameShape shape;
  shape.players = 1300;
  shape.free_records_pct = 97;
  shape.memory_files = false;
  TestMachine generated;
  bench::WriteGame(generated.dir.path(), shape);
  // Runs of free records across the reads of 512 records, both ways.
  return {
      {"players at the edges of the reads",
       LogWithPlayersAt(1400, {1, 2, 511, 512, 513, 1025, 1400})},
      {"only record 1", LogWithPlayersAt(1200, {1})},
      {"only the last record", LogWithPlayersAt(1100, {1100})},
      {"records 1 and 2", LogWithPlayersAt(1030, {1, 2})},
      {"no player", LogWithPlayersAt(700, {})},
      {"a generated log, nearly all free", generated.ReadFile("Trov.Log")},
  };
}

std::vector<std::int64_t> Starts(std::int64_t records) {
  std::set<std::int64_t> starts = {1, 2, 3, records - 1, records, records + 1};
  for (std::int64_t edge : {512, 1024}) {
    for (std::int64_t r = edge - 2; r <= edge + 3; ++r) starts.insert(r);
  }
  for (std::int64_t r = 1; r <= records; r += 97) starts.insert(r);
  std::vector<std::int64_t> kept;
  for (std::int64_t r : starts) {
    if (r >= 1 && r <= records + 1) kept.push_back(r);
  }
  return kept;
}

TEST(Walks, TheStatusDisplaySettlesOnTheRecordTheRecordByRecordSearchFinds) {
  for (const Log& log : Logs()) {
    TestMachine tm;
    tm.WriteFile("Trov.Log", log.bytes);
    int log_file = OpenUserLog(tm.files);
    std::int64_t records = RecordCount(tm.files, log_file);
    for (std::int64_t start : Starts(records)) {
      std::int64_t current = start;
      ShowUserStatus(tm.cx, log_file, current);
      EXPECT_EQ(current, test::StepByStepRecordShown(tm.cx, log_file, start))
          << log.name << ", from record " << start;
      if (current == 0) continue;
      test::StepByStepPlacing placing = test::StepByStepCountPlayers(tm.cx, log_file, current);
      std::string expected =
          "User" + NumberText(placing.position) + " of" + NumberText(placing.players) + " on";
      EXPECT_EQ(tm.screen.RowText(2).substr(29, expected.size()), expected)
          << log.name << ", from record " << start;
    }
    tm.files.Close(log_file);
  }
}

TEST(Walks, StepBackLandsWhereTheRecordByRecordStepLands) {
  for (const Log& log : Logs()) {
    TestMachine tm;
    tm.WriteFile("Trov.Log", log.bytes);
    int log_file = OpenUserLog(tm.files);
    for (std::int64_t start : Starts(RecordCount(tm.files, log_file))) {
      std::int64_t fast = start;
      std::int64_t slow = start;
      StepBack(tm.files, log_file, fast);
      test::StepByStepStepBack(tm.cx, log_file, slow);
      EXPECT_EQ(fast, slow) << log.name << ", from record " << start;
    }
    tm.files.Close(log_file);
  }
}

// 40,000 free records between the walk's start and the only player.
TEST(Walks, AWalkOverARunOfFreeRecordsReadsTheLogInRuns) {
  constexpr std::int64_t kRecords = kMaxUserRecords;
  // The first reads of a walk are smaller; a dozen more covers them.
  const std::int64_t most_reads = kRecords / kUserRecordsPerRead + 12;
  test::FaultHost host;
  TestMachine tm(host);
  tm.WriteFile("Trov.Log", LogWithPlayersAt(kRecords, {1}));
  int log_file = OpenUserLog(tm.files);
  auto reads_of = [&](auto walk) {
    host.Arm(0, 0, test::FaultKind::kOnce);  // counting from here
    walk();
    std::int64_t reads = 0;
    for (test::HostCall call : host.calls()) reads += call == test::HostCall::kRead;
    return reads;
  };
  std::int64_t current = 2;
  std::int64_t forward = reads_of([&] { ShowUserStatus(tm.cx, log_file, current); });
  EXPECT_EQ(current, 1);
  EXPECT_LE(forward, most_reads + 2);  // the count, then the record shown
  current = 1;
  std::int64_t back = reads_of([&] { StepBack(tm.files, log_file, current); });
  EXPECT_EQ(current, 1);  // two wraps over records 2 to the last
  EXPECT_LE(back, most_reads);
  tm.files.Close(log_file);
}

}  // namespace
}  // namespace trov

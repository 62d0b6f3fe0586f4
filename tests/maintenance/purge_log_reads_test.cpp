// The unattended purge reads the user log once: its counts, its plan, the
// traces, the players it deletes and the flags of their letters' addressees
// all come from one image, and what it writes reaches the file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/user_record.h"
#include "maintenance/purge_fixture.h"
#include "maintenance/unattended_purge.h"
#include "support/counting_host.h"

namespace trov {
namespace {

using namespace test;

TEST(PurgeLogReads, TheLogIsReadOnceAndWhatThePurgeWritesIsOnTheDisk) {
  CountingHost host;
  TestMachine tm(host);
  constexpr int kPlayers = 300;
  std::vector<GamePlayer> players;
  for (int u = 1; u <= kPlayers; ++u) {
    players.push_back({"Player" + std::to_string(u), u % 10 == 0 ? "01-02-2026" : "12-20-2026"});
  }
  WriteGame(tm, players,
            {{1, 10, 11},  // the last letter to 11: its flag goes down
             {1, 21, 20},  // to a player who goes, whose flag the game left down
             {1, 30, 31},  // 31 keeps a letter: its flag stays up
             {1, 32, 31}});
  std::string log = tm.ReadFile("Trov.Log");
  auto record = [&](const std::string& bytes, int u) {
    return DecodeUserRecord(
        std::string_view(bytes).substr((u - 1) * kUserRecordLength, kUserRecordLength));
  };
  UserRecord twenty = record(log, 20);
  twenty.MailWaiting = 0;
  log.replace(19 * kUserRecordLength, kUserRecordLength, EncodeUserRecord(twenty));
  tm.WriteFile("Trov.Log", log);
  const std::string log_path = tm.files.HostPath("Trov.Log");
  tm.cx.state.AutoMode = 1;
  ASSERT_EQ(RunUnattendedPurge(tm.cx), 0);

  // The backup's copy is written from the bytes read, not read again.
  EXPECT_LE(host.bytes_read[log_path],
            static_cast<long long>(log.size()) + host.bytes_written[log_path]);
  std::vector<std::string> stamps = BackupStamps(tm);
  ASSERT_EQ(stamps.size(), 1u);
  EXPECT_EQ(tm.ReadFile("TrovBackup/" + stamps[0] + "/Trov.Log"), log);
  const std::string after = tm.ReadFile("Trov.Log");
  ASSERT_EQ(after.size(), log.size());
  for (int u = 1; u <= kPlayers; ++u) EXPECT_EQ(record(after, u).Status, u % 10 == 0 ? 0 : 1) << u;
  EXPECT_EQ(record(after, 11).MailWaiting, 0);
  EXPECT_EQ(record(after, 31).MailWaiting, 1);
  // Mended before the deletion, which keeps the rest of the record.
  EXPECT_EQ(record(after, 20).MailWaiting, 1);
}

}  // namespace
}  // namespace trov

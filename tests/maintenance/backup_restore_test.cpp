/*
 * Each test builds a small game, purges it to get a backup stamped 20261223-120000, then restores
 * or lists backups and compares whole file trees. A restore first saves the present state under a
 * stamp of its own, so the tests move the clock between steps to tell the two backups apart. The
 * last test repeats one restore with a fault at each file call in turn and checks what is left on
 * disk.
 */
#include "maintenance/backup_restore.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "maintenance/purge_fixture.h"
#include "maintenance/unattended_purge.h"
#include "reliability/fault_host.h"
#include "support/failure_code.h"

namespace trov {
namespace {

using namespace test;

// On 12-23-2026 "Gone" has been away 352 days and "Away" 293, so a purge takes users 2 and 4 and
// leaves 1 and 3.
const std::vector<GamePlayer> kGame = {
    {"Stays", "12-20-2026"}, {"Gone", "01-05-2026"}, {"Kept", "12-22-2026"}, {"Away", "03-05-2026"}};
// The values are in use, sender and receiver. The first and third letters involve a deleted player
// and go with the purge, so a restore has mail to bring back as well.
const std::vector<GameLetter> kLetters = {{1, 1, 2}, {1, 3, 1}, {1, 4, 3}, {1, 1, 3}};

// AutoMode has to be set before the run. A failed ASSERT here leaves this helper only, and the
// calling test carries on.
void Purge(TestMachine& tm) {
  StderrCapture quiet;
  tm.cx.state.AutoMode = 1;
  ASSERT_EQ(RunUnattendedPurge(tm.cx), 0);
}

class Restore : public testing::Test {
 protected:
  // An empty writer keeps the purges of these tests out of the real system log; TearDown takes it
  // away again.
  void SetUp() override { SetSystemLogWriter([](int, const std::string&) {}); }
  void TearDown() override { SetSystemLogWriter(nullptr); }
};

TEST_F(Restore, PutsBackThePurgedGameByteForByteAndCanItselfBeUndone) {
  TestMachine tm;
  WriteGame(tm, kGame, kLetters);
  // A work file that the purge deletes, so the restore has to recreate a file that is wholly gone.
  tm.WriteFile("Patch1.dat", "a patch");
  FileTree before_purge = GameTree(tm);
  Purge(tm);
  FileTree after_purge = GameTree(tm);
  // If the purge had changed nothing, the comparisons below would pass without a restore.
  ASSERT_FALSE(after_purge == before_purge);
  ASSERT_EQ(BackupStamps(tm), (std::vector<std::string>{"20261223-120000"}));

  tm.clock.Set("12-24-2026", 9 * 3600);
  std::vector<std::string> report =
      Transcript(tm, [&] { EXPECT_EQ(RestoreBackup(tm.cx, "20261223-120000"), 0); });
  EXPECT_TRUE(GameTree(tm) == before_purge);
  ASSERT_GE(report.size(), 2u);
  // The eight are Trov.Log, MailCntl.dat, Mail.dat, Patch1.dat and four memory files. Trov.CFG is
  // not counted.
  EXPECT_EQ(report[report.size() - 2], "  Restored 8 files from TrovBackup/20261223-120000");
  EXPECT_EQ(report.back(), "  The files as they were before are in TrovBackup/20261224-090000");
  // Game files are reported with a backslash, while backup folders are shown with a slash.
  EXPECT_NE(std::find(report.begin(), report.end(), "  Restored TrovData\\Game2.dat"),
            report.end());

  // The restore's own backup takes the game back to how the purge left it.
  tm.clock.Set("12-24-2026", 10 * 3600);
  Transcript(tm, [&] { EXPECT_EQ(RestoreBackup(tm.cx, "20261224-090000"), 0); });
  EXPECT_TRUE(GameTree(tm) == after_purge);
}

TEST_F(Restore, RemovesThePlayerFilesTheBackupDoesNotHold) {
  TestMachine tm;
  // Without letters WriteGame creates neither mail file, so the purge's backup has none either.
  WriteGame(tm, kGame);  // no letters yet
  Purge(tm);
  // Since then a player joined in the freed slot and letters were sent.
  tm.WriteFile("TrovData/Game2.dat", "the newcomer's memory");
  tm.WriteFile("MailCntl.dat", std::string(118, '\1'));
  tm.WriteFile("Mail.dat", std::string(57 * 7, 'm'));
  tm.clock.Set("12-24-2026", 9 * 3600);
  std::vector<std::string> report =
      Transcript(tm, [&] { EXPECT_EQ(RestoreBackup(tm.cx, "20261223-120000"), 0); });
  EXPECT_FALSE(tm.HasFile("MailCntl.dat"));
  EXPECT_FALSE(tm.HasFile("Mail.dat"));
  // User 2's memory file is filled with 'a' + 2 = 'c', so the newcomer's text must be gone.
  EXPECT_EQ(tm.ReadFile("TrovData/Game2.dat"), std::string(80 * 42, 'c'));
  EXPECT_NE(std::find(report.begin(), report.end(),
                      "  Removed MailCntl.dat, which the backup does not hold"),
            report.end());
  // The removed file is still in the backup that the restore made of the state before it.
  EXPECT_EQ(BackupTree(tm, "20261224-090000").at("MailCntl.dat"), std::string(118, '\1'));
}

TEST_F(Restore, AnUnknownStampIsAUsageErrorThatTouchesNothing) {
  // The first is well formed but has no folder. "../TrovData" and "20261223-120000/TrovData" both
  // lead to folders that exist, so checking for existence alone would accept them.
  for (const char* stamp : {"20261223-120001", "../TrovData", "", "20261223-120000/TrovData"}) {
    SCOPED_TRACE(stamp);
    TestMachine tm;
    WriteGame(tm, kGame, kLetters);
    Purge(tm);
    // The tree of the whole directory, backups included, because a refused restore must not add a
    // backup either.
    FileTree tree = TreeOf(tm.dir.path());
    StderrCapture err;
    EXPECT_EQ(RestoreBackup(tm.cx, stamp), 2);
    EXPECT_EQ(TreeOf(tm.dir.path()), tree);
    std::vector<std::string> lines = err.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(std::string("'") + stamp + "'"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "Try 'trovutil --help'.");
  }
}

TEST_F(Restore, ListsTheBackupsNewestFirstWithTheirDatesAndPlayers) {
  TestMachine tm;
  // At this point there is no TrovBackup folder at all, and that still counts as success.
  EXPECT_EQ(Transcript(tm, [&] { EXPECT_EQ(ListBackups(tm.cx), 0); }),
            (std::vector<std::string>{"  No backups in TrovBackup"}));
  WriteGame(tm, kGame, kLetters);
  Purge(tm);  // 4 players, 2 idle
  tm.clock.Set("01-15-2027", 3 * 3600 + 5);
  // A limit of 25 falls between the 24 and 26 days, so the second purge has someone to delete and
  // makes a backup.
  tm.cx.unattended_idle_days = 25;
  Purge(tm);  // "Stays" is 26 days away now, "Kept" 24
  tm.WriteFile("TrovBackup/20261101-000000/Mail.dat", "from a backup that held no log");
  // A file whose name is not a stamp must not appear in the list.
  tm.WriteFile("TrovBackup/notes.txt", "the sysop's");
  // The second backup shows 2 players because it was taken before "Stays" was deleted, when the
  // first purge had left two.
  EXPECT_EQ(Transcript(tm, [&] { ListBackups(tm.cx); }),
            (std::vector<std::string>{
                "  20270115-030005  01-15-2027 03:00:05  2 players",
                "  20261223-120000  12-23-2026 12:00:00  4 players",
                "  20261101-000000  11-01-2026 00:00:00  no Trov.Log",
            }));
}

// A failure at any file call of a restore leaves every file restored or as it
// was, no work file behind, and, once anything has changed, the state before
// the restore complete in its backup.
TEST_F(Restore, AFailureAtAnyFileCallLeavesEachFileRestoredOrAsItWas) {
  // Every run starts from the same state, so call k of one run is the same call in the next.
  auto prepare = [](TestMachine& tm, FileTree& before_purge, FileTree& before_restore) {
    WriteGame(tm, kGame, kLetters);
    before_purge = GameTree(tm);
    Purge(tm);
    before_restore = GameTree(tm);
    tm.clock.Set("12-24-2026", 9 * 3600);
  };
  size_t calls = 0;
  {
    FaultHost host;
    TestMachine tm(host);
    FileTree a, b;
    prepare(tm, a, b);
    host.Arm(0, 0, FaultKind::kOnce);  // counts the restore's calls alone
    Transcript(tm, [&] { RestoreBackup(tm.cx, "20261223-120000"); });
    calls = host.calls().size();
    ASSERT_TRUE(GameTree(tm) == a);
  }
  int injected = 0;
  // Each call is failed twice, once with the disk working again afterwards and once with all later
  // calls failing too.
  for (size_t k = 1; k <= calls; ++k) {
    for (FaultKind kind : {FaultKind::kOnce, FaultKind::kFromThenOn}) {
      FaultHost host;
      TestMachine tm(host);
      FileTree restored, as_was;
      prepare(tm, restored, as_was);
      host.Arm(static_cast<int>(k), EIO, kind);
      int code = FailureCode([&] { Transcript(tm, [&] { RestoreBackup(tm.cx, "20261223-120000"); }); });
      ++injected;
      std::string where = "call " + std::to_string(k) + " (" +
                          HostCallName(host.calls()[k - 1]) + ")" +
                          (kind == FaultKind::kOnce ? " once" : " from then on");
      EXPECT_NE(code, 0) << where;
      FileTree now = GameTree(tm);
      bool changed = false;
      // Names come from all three trees, so a file that vanished and one that appeared are both
      // looked at.
      std::set<std::string> names;
      for (const FileTree* t : {&restored, &as_was, &now}) {
        for (const auto& [name, bytes] : *t) names.insert(name);
      }
      for (const std::string& name : names) {
        // A missing file counts as a state of its own, so "not there" can be compared like any
        // content.
        auto state = [&](const FileTree& t) {
          auto it = t.find(name);
          return it == t.end() ? std::string("<none>") : it->second;
        };
        bool leftover = name.find(".trovutil-") != std::string::npos;
        if (leftover) {
          // Only a disk that refuses everything can keep a work file from going.
          EXPECT_EQ(kind, FaultKind::kFromThenOn) << where << ": " << name << " left behind";
          continue;
        }
        std::string s = state(now);
        EXPECT_TRUE(s == state(restored) || s == state(as_was)) << where << ": " << name;
        // Set as soon as one file differs from before the restore; the checks on the backup below
        // depend on it.
        changed = changed || s != state(as_was);
      }
      // Calls are counted from 1 but stored from 0.
      HostCall call = host.calls()[k - 1];
      if (call == HostCall::kRead || call == HostCall::kWrite) {
        // Everything is copied beside its place before the first file changes.
        EXPECT_FALSE(changed) << where;
      }
      if (changed) {
        std::vector<std::string> stamps = BackupStamps(tm);
        ASSERT_NE(std::find(stamps.begin(), stamps.end(), "20261224-090000"), stamps.end()) << where;
        FileTree undo = BackupTree(tm, "20261224-090000");
        for (const auto& [name, bytes] : as_was) {
          // Folders, Trov.CFG and files starting with TrovData/Trov are not looked for in the
          // backup.
          if (bytes == kFolderMark || name == "Trov.CFG" || name.rfind("TrovData/Trov", 0) == 0) continue;
          EXPECT_EQ(undo.count(name) ? undo.at(name) : "<none>", bytes) << where << ": " << name;
        }
      }
    }
  }
  // Guards against an empty sweep: with two faults per call, more than 20 needs at least 11 calls.
  EXPECT_GT(injected, 20);
  std::cout << "[ sweep    ] restore: " << calls << " calls, " << injected << " faults injected\n";
}

}  // namespace
}  // namespace trov

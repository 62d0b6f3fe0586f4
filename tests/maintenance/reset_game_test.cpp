/*
 * Checks that a reset wipes a game down to its configuration, levels and the sysop's own text, and
 * that restoring its backup brings back every file. One helper writes a full game; the tests then
 * compare trees of names and contents taken before and after. The second test makes the reset fail
 * and expects an unchanged directory with one failed entry in the log.
 */
#include "maintenance/reset_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "maintenance/backup_restore.h"
#include "maintenance/purge_fixture.h"
#include "support/failure_code.h"

namespace trov {
namespace {

using namespace test;

// A game with what the wipe takes and what it leaves: the configuration,
// levels and their drawings, a text file of the sysop's.
void WriteFullGame(TestMachine& tm) {
  // Three players and three index entries; the last entry starts with 0 and is not counted, which
  // is why the log line speaks of 2 letters.
  WriteGame(tm, {{"Ada", "12-20-2026"}, {"Bob", "01-05-2026"}, {"Cy", "12-22-2026"}},
            {{1, 1, 2}, {1, 3, 1}, {0, 2, 3}});
  tm.WriteFile("Patch1.dat", "a patch");
  tm.WriteFile("Junk.dat", "");
  tm.WriteFile("JUNK1.TXT", "work");
  tm.WriteFile("Scores.dat", "the game's own");
  tm.WriteFile("TrovData/Trov1.DAT", std::string(2000, 'L'));
  tm.WriteFile("TrovData/Trov1", "a drawing");
  tm.WriteFile("TrovKeep.txt", "Ada\n");
}

TEST(Reset, LeavesOnlyWhatTheWipeLeavesAndItsBackupPutsEverythingBack) {
  TestMachine tm;
  WriteFullGame(tm);
  FileTree before = GameTree(tm);
  EXPECT_EQ(ResetGame(tm.cx), 0);

  std::vector<std::string> left;
  for (const auto& [name, bytes] : GameTree(tm)) left.push_back(name);
  // The new backup folder is absent from this list although it exists by now, because GameTree
  // leaves it out; that also lets the trees match after the restore.
  EXPECT_EQ(left, (std::vector<std::string>{"Trov.CFG", "TrovData", "TrovData/Trov1",
                                            "TrovData/Trov1.DAT", "TrovKeep.txt"}));
  ASSERT_EQ(BackupStamps(tm), (std::vector<std::string>{"20261223-120000"}));
  EXPECT_EQ(
      tm.notices.logged,
      (std::vector<RecordingNotices::LogLine>{{"reset of " + tm.dir.path().string() +
                                                   ": 3 players and 2 letters deleted, backup "
                                                   "TrovBackup/20261223-120000, exit status 0",
                                               false}}));
  EXPECT_EQ(tm.notices.notes,
            (std::vector<std::string>{"trovutil: the game's files as they were before this "
                                      "reset are in TrovBackup/20261223-120000"}));

  // An hour after the backup's stamp of 12:00:00, so the restore does not run at the same second
  // as the backup it reads.
  tm.clock.Set("12-23-2026", 13 * 3600);
  Transcript(tm, [&] { EXPECT_EQ(RestoreBackup(tm.cx, "20261223-120000"), 0); });
  EXPECT_TRUE(GameTree(tm) == before);
}

TEST(Reset, AFileThatIsNotWhatItShouldBeStopsItBeforeAnythingChanges) {
  TestMachine tm;
  WriteFullGame(tm);
  std::filesystem::remove(tm.dir / "Mail.dat");
  std::filesystem::create_directory(tm.dir / "Mail.dat");
  // Taken after Mail.dat has become a folder, so that folder must still be there afterwards.
  FileTree before = TreeOf(tm.dir.path());
  EXPECT_EQ(FailureCode([&] { ResetGame(tm.cx); }), error_code::kPathFileAccessError);
  EXPECT_EQ(TreeOf(tm.dir.path()), before);
  ASSERT_EQ(tm.notices.logged.size(), 1u);
  const RecordingNotices::LogLine& logged = tm.notices.logged[0];
  // The log line has to say that no backup was made, so nobody looks for one.
  EXPECT_TRUE(logged.text.ends_with(": stopped, backup none, exit status 1")) << logged.text;
  EXPECT_TRUE(logged.failed);
}

}  // namespace
}  // namespace trov

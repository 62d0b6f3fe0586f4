#include "platform/files/name_index.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/files/files.h"
#include "platform/files/folder_files.h"
#include "platform/files/whole_file.h"
#include "support/counting_host.h"
#include "support/test_machine.h"

namespace trov {
namespace {

namespace fs = std::filesystem;

// Counts the folder listings. While `churning`, every folder's times have
// moved at every look, as if another account changed it all the time.
class ListingCounter : public PosixFiles {
 public:
  int List(const std::string& directory, std::vector<DirectoryEntry>& entries) override {
    ++listings;
    if (on_list) on_list();
    return PosixFiles::List(directory, entries);
  }
  int StatusOf(const std::string& path, bool follow_links, FileStatus& status) override {
    int result = PosixFiles::StatusOf(path, follow_links, status);
    if (result == 0 && churning && status.is_directory) status.modified_ns += ++churn_;
    return result;
  }
  int listings = 0;
  bool churning = false;
  std::function<void()> on_list;

 private:
  long long churn_ = 0;
};

// Memory files spelt GameN.DAT, looked up as GameN.dat as the zap spells it.
class NameIndexTest : public ::testing::Test {
 protected:
  static constexpr int kPlayers = 500;
  NameIndexTest() : tm_(host_) {
    fs::create_directories(tm_.dir / "TrovData");
    for (int n = 1; n <= kPlayers; n += 2) Write("TrovData/Game" + std::to_string(n) + ".DAT");
  }
  void Write(const std::string& relative) { std::ofstream(tm_.dir / relative) << "x"; }
  static std::string Zap(int n) { return "TrovData\\Game" + std::to_string(n) + ".dat"; }

  ListingCounter host_;
  test::TestMachine tm_;
};

TEST_F(NameIndexTest, OtherSpellingsAndMissingFilesCostOneListingOfTheFolder) {
  for (int n = 1; n <= kPlayers; ++n) EXPECT_EQ(tm_.files.Exists(Zap(n)), n % 2 == 1) << n;
  EXPECT_EQ(host_.listings, 1);
}

TEST_F(NameIndexTest, TheProgramsOwnChangesKeepTheIndexWithoutListingAgain) {
  for (int n = 1; n <= kPlayers; ++n) {
    if (tm_.files.Exists(Zap(n))) tm_.files.Kill(Zap(n));
    EXPECT_FALSE(tm_.files.Exists(Zap(n))) << n;
  }
  // New files under the zap's spelling, found again under the viewer's.
  for (int n = 1; n <= 50; ++n) ReplaceFileWhole(tm_.files, Zap(n), "new");
  tm_.files.OpenNewRandom(1, "TrovData\\game77.DAT", 80);
  tm_.files.Close(1);
  EXPECT_EQ(tm_.files.KillPattern("TrovData\\GAME4*.DAT"), 11);  // 4 and 40 to 49
  for (int n = 1; n <= 50; ++n) {
    std::string digits = std::to_string(n);
    bool killed = digits[0] == '4';
    std::string viewer = "TrovData\\Game" + digits + ".DAT";
    std::string host_name = "Game" + digits + (killed ? ".DAT" : ".dat");
    EXPECT_EQ(tm_.files.HostPath(viewer), (tm_.dir / "TrovData" / host_name).string());
    EXPECT_EQ(tm_.files.Exists(viewer), !killed) << n;
  }
  EXPECT_TRUE(tm_.files.Exists("TrovData\\Game77.Dat"));
  // The first listing, and the one KillPattern makes to find what it matches.
  EXPECT_EQ(host_.listings, 2);
}

TEST_F(NameIndexTest, AFolderTheProgramRenamesIsFoundUnderItsNewNameWithoutListingAgain) {
  fs::create_directories(tm_.dir / "TrovData" / "Work");
  EXPECT_FALSE(tm_.files.FolderExists("TrovData\\BACKUP"));
  RenameFolder(tm_.files, "TrovData\\WORK", "TrovData\\Backup");
  EXPECT_TRUE(tm_.files.FolderExists("TrovData\\backup"));
  EXPECT_FALSE(tm_.files.FolderExists("TrovData\\work"));
  EXPECT_EQ(host_.listings, 1);
}

TEST_F(NameIndexTest, AChangeByAnotherProgramIsSeenByTheFoldersTimes) {
  EXPECT_FALSE(tm_.files.Exists(Zap(2)));
  ::usleep(20000);  // past a tick of the file system's clock
  Write("TrovData/GAME2.DAT");
  fs::remove(tm_.dir / "TrovData" / "Game3.DAT");
  EXPECT_TRUE(tm_.files.Exists(Zap(2)));
  EXPECT_FALSE(tm_.files.Exists(Zap(3)));
  EXPECT_EQ(host_.listings, 2);
  // Of two spellings the lowest in byte order, as before.
  ::usleep(20000);
  Write("TrovData/Game5.dAT");
  EXPECT_EQ(tm_.files.HostPath(Zap(5)), (tm_.dir / "TrovData" / "Game5.DAT").string());
  ::usleep(20000);
  fs::remove(tm_.dir / "TrovData" / "Game5.DAT");
  EXPECT_EQ(tm_.files.HostPath(Zap(5)), (tm_.dir / "TrovData" / "Game5.dAT").string());
}

TEST_F(NameIndexTest, AfterTheZapsOwnDeletesAnotherProgramsChangeIsStillSeen) {
  // The second delete is made without a look at the folder's times after it.
  EXPECT_TRUE(tm_.files.KillIfPresent(Zap(1)));
  EXPECT_TRUE(tm_.files.KillIfPresent(Zap(3)));
  ::usleep(20000);  // past a tick of the file system's clock
  Write("TrovData/GAME2.DAT");
  fs::remove(tm_.dir / "TrovData" / "Game5.DAT");
  EXPECT_TRUE(tm_.files.Exists(Zap(2)));
  EXPECT_FALSE(tm_.files.Exists(Zap(5)));
  EXPECT_FALSE(tm_.files.KillIfPresent(Zap(3)));
  EXPECT_FALSE(tm_.files.Exists(Zap(1)));
  EXPECT_EQ(host_.listings, 2);
  // And between two deletes of the program's own.
  EXPECT_TRUE(tm_.files.KillIfPresent(Zap(2)));
  ::usleep(20000);
  Write("TrovData/GAME4.DAT");
  EXPECT_TRUE(tm_.files.KillIfPresent(Zap(7)));
  EXPECT_TRUE(tm_.files.KillIfPresent(Zap(4)));
  EXPECT_FALSE(fs::exists(tm_.dir / "TrovData" / "GAME4.DAT"));
}

// The zap's delete of a memory file, spelt as it asks or otherwise, or
// missing, in host calls: one look at the folder's times when the index
// holds it, the delete, and a listing only where the index has none.
TEST(ZapsMemoryFileDelete, TakesAtMostThreeHostCalls) {
  struct Case {
    const char* what;
    const char* on_disk;  // nullptr: no memory file
    bool zapped_before;   // two other players: the folder is listed, the last delete not looked at
                          // after
    int most_calls;
  };
  const Case cases[] = {
      {"spelt as asked", "Game2.dat", false, 1},
      {"spelt as asked, after a zap", "Game2.dat", true, 2},
      {"spelt otherwise, after a zap", "GAME2.DAT", true, 3},
      {"missing, after a zap", nullptr, true, 2},
      {"missing", nullptr, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::CountingHost host;
    test::TestMachine tm(host);
    tm.WriteFile("TrovData/Game1.DAT", "other");
    tm.WriteFile("TrovData/Game3.dat", "other");
    tm.WriteFile("TrovData/Game4.dat", "other");
    if (c.on_disk) tm.WriteFile(std::string("TrovData/") + c.on_disk, "memory");
    if (c.zapped_before) {
      ASSERT_TRUE(tm.files.KillIfPresent("TrovData\\Game1.dat"));
      ASSERT_TRUE(tm.files.KillIfPresent("TrovData\\Game3.dat"));
    }
    host.calls = 0;
    EXPECT_EQ(tm.files.KillIfPresent("TrovData\\Game2.dat"), c.on_disk != nullptr);
    EXPECT_LE(host.calls, c.most_calls);
    EXPECT_FALSE(tm.files.Exists("TrovData\\GAME2.DAT"));
    EXPECT_TRUE(tm.HasFile("TrovData/Game4.dat"));
  }
}

TEST_F(NameIndexTest, AFolderChangedAtEveryLookIsListedAgainOnlyAfterFourTimesItsListing) {
  double now = 0;
  tm_.files.names().SetTimeSource([&] { return now; });
  host_.on_list = [&] { now += 0.010; };  // a listing takes 10 ms
  host_.churning = true;
  // A search every millisecond for half a second: a listing, then one more
  // each time 40 ms have passed since the last one ended.
  for (int n = 1; n <= kPlayers; ++n) {
    now += 0.001;
    EXPECT_EQ(tm_.files.Exists(Zap(n)), n % 2 == 1) << n;
  }
  EXPECT_GE(host_.listings, 10);
  EXPECT_LE(host_.listings, 1 + kPlayers / 41 + 1);

  // The program's own changes count at once, though the listing is old.
  const int before = host_.listings;
  tm_.files.Kill(Zap(1));
  EXPECT_FALSE(tm_.files.Exists(Zap(1)));
  ReplaceFileWhole(tm_.files, Zap(2), "new");
  EXPECT_TRUE(tm_.files.Exists("TrovData\\GAME2.DAT"));
  EXPECT_EQ(host_.listings, before);

  // Another's change is seen once the wait is over, even when the folder
  // then holds still and a change of the program's own came after it.
  Write("TrovData/GAME4.DAT");
  tm_.files.Kill(Zap(3));
  host_.churning = false;
  now += 1.0;
  EXPECT_TRUE(tm_.files.Exists(Zap(4)));
  EXPECT_FALSE(tm_.files.Exists(Zap(3)));
}

TEST_F(NameIndexTest, AFolderRemovedAndMadeAgainInAnotherSpellingIsFound) {
  EXPECT_TRUE(tm_.files.Exists(Zap(1)));
  tm_.files.RemoveFolder("trovdata");
  EXPECT_FALSE(tm_.files.FolderExists("TrovData"));
  tm_.files.MakeFolder("TROVDATA");
  Write("TROVDATA/Game1.DAT");
  EXPECT_TRUE(tm_.files.Exists(Zap(1)));
  EXPECT_EQ(tm_.files.HostPath(Zap(1)), (tm_.dir / "TROVDATA" / "Game1.DAT").string());
}

}  // namespace
}  // namespace trov

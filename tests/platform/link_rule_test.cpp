// Links and hard links the door's account may plant in the game: a symbolic
// link is followed only when the runner or root owns it, wherever it stands
// (the file's own name, a folder on the way, inside the target of a link that
// may be followed), and a folder swapped for a link after the program has
// used it leads nowhere else. Owners other than root need root to be set, so
// these tests run only as root.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/file_copy.h"
#include "platform/files/files.h"
#include "platform/files/folder_files.h"
#include "support/failure_code.h"
#include "support/host_bytes.h"
#include "support/test_machine.h"

namespace trov {
namespace {

namespace fs = std::filesystem;
using test::BytesOf;
using test::FailureCode;
using test::PutBytes;
using test::TempDir;
using test::TestMachine;

// An account with no name: nobody the tests run as.
constexpr uid_t kStranger = 54321;

void PlantLink(const fs::path& target, const fs::path& link, uid_t owner) {
  fs::create_symlink(target, link);
  ASSERT_EQ(lchown(link.c_str(), owner, owner), 0);
}

struct Operation {
  const char* what;
  std::function<void(Files&, const std::string& name)> run;
};

const std::vector<Operation>& Operations() {
  static const std::vector<Operation> operations = {
      {"read as text", [](Files& f, const std::string& n) { f.OpenInput(1, n); }},
      {"random access",
       [](Files& f, const std::string& n) {
         f.OpenRandom(1, n, 4);
         f.Put(1, 1, "OURS");
       }},
      {"append",
       [](Files& f, const std::string& n) {
         f.OpenAppend(1, n);
         f.Write(1, "OURS");
       }},
      {"write as text", [](Files& f, const std::string& n) { f.OpenOutput(1, n); }},
      {"length", [](Files& f, const std::string& n) { f.RegularFileLength(n); }},
      {"read whole", [](Files& f, const std::string& n) { ReadFileIfAny(f, n, 1 << 20); }},
      {"copy from", [](Files& f, const std::string& n) { CopyDosFile(f, n, "Copy.dat"); }},
      {"copy over", [](Files& f, const std::string& n) { CopyDosFile(f, "Trov.CFG", n); }},
  };
  return operations;
}

class LinkRule : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "owners of links can be set by root only";
  }
};

TEST_F(LinkRule, OnlyLinksOfTheRunnerOrRootAreFollowed) {
  struct Place {
    const char* what;
    std::string name;  // the DOS name the operation is given
    // Plants the link(s) of `owner` in the game, leading to the victim folder.
    std::function<void(const fs::path& game, const fs::path& victims, uid_t owner)> plant;
  };
  const std::vector<Place> places = {
      {"the file's own name", "Mail.dat",
       [](const fs::path& game, const fs::path& victims, uid_t owner) {
         PlantLink(victims / "Mail.dat", game / "Mail.dat", owner);
       }},
      {"a folder on the way", "TrovData\\Mail.dat",
       [](const fs::path& game, const fs::path& victims, uid_t owner) {
         PlantLink(victims, game / "TrovData", owner);
       }},
      {"inside the target of a link of root's", "Shared\\Mail.dat",
       [](const fs::path& game, const fs::path& victims, uid_t owner) {
         fs::create_directory(game / "Nodes");
         PlantLink(victims / "Mail.dat", game / "Nodes" / "Mail.dat", owner);
         PlantLink("Nodes", game / "Shared", 0);
       }},
  };
  for (const Place& place : places) {
    for (uid_t owner : {uid_t{0}, kStranger}) {
      for (const Operation& operation : Operations()) {
        SCOPED_TRACE(std::string(operation.what) + " through a link of uid " +
                     std::to_string(owner) + " in " + place.what);
        TestMachine tm;
        TempDir victims;
        PutBytes(victims / "Mail.dat", "VICTIM");
        tm.WriteFile("Trov.CFG", "cfg\r\n");
        place.plant(tm.dir.path(), victims.path(), owner);
        int code = FailureCode([&] { operation.run(tm.files, place.name); });
        tm.files.CloseAll();
        if (owner == 0) {
          EXPECT_EQ(code, 0);
        } else {
          EXPECT_EQ(code, 75);
          EXPECT_EQ(BytesOf(victims / "Mail.dat"), "VICTIM");
          EXPECT_FALSE(tm.HasFile("Copy.dat"));
          EXPECT_EQ(std::distance(fs::directory_iterator(victims.path()), {}), 1);
        }
      }
    }
  }
}

TEST_F(LinkRule, AFolderSwappedForALinkAfterUseLeadsNowhereElse) {
  TestMachine tm;
  TempDir victims;
  fs::create_directory(tm.dir / "TrovData");
  tm.WriteFile("TrovData/Game1.dat", "GAME");
  tm.WriteFile("TrovData/Game3.dat", "GAME");
  PutBytes(victims / "Game1.dat", "VICTIM");
  PutBytes(victims / "Game3.dat", "VICTIM");
  tm.files.OpenRandom(1, "TrovData\\Game1.dat", 4);
  tm.files.Close(1);

  // The door's account moves the folder away and puts its link in its place.
  fs::rename(tm.dir / "TrovData", tm.dir / "Moved");
  PlantLink(victims.path(), tm.dir / "TrovData", kStranger);
  tm.files.OpenRandom(1, "TrovData\\Game1.dat", 4);
  tm.files.Put(1, 1, "OURS");
  tm.files.Close(1);
  tm.files.OpenNewRandom(1, "TrovData\\Game2.dat", 4);
  tm.files.Close(1);
  tm.files.Kill("TrovData\\Game3.dat");
  EXPECT_EQ(tm.files.KillPattern("TrovData\\Game2.dat"), 1);
  EXPECT_TRUE(tm.files.Exists("TrovData\\Game1.dat"));

  // Everything happened in the folder the program held, wherever it went.
  EXPECT_EQ(BytesOf(tm.dir / "Moved" / "Game1.dat"), "OURS");
  EXPECT_FALSE(fs::exists(tm.dir / "Moved" / "Game3.dat"));
  EXPECT_EQ(BytesOf(victims / "Game1.dat"), "VICTIM");
  EXPECT_EQ(BytesOf(victims / "Game3.dat"), "VICTIM");
  EXPECT_EQ(std::distance(fs::directory_iterator(victims.path()), {}), 2);
}

TEST_F(LinkRule, AHardLinkIsWrittenOnlyWhenTheFileIsTheRunnersOwn) {
  for (uid_t owner : {uid_t{0}, kStranger}) {
    SCOPED_TRACE("a second name of a file of uid " + std::to_string(owner));
    TestMachine tm;
    // Beside the game on the same file system, as a hard link must be.
    fs::path victim = tm.dir.path().parent_path() / ("victim-" + tm.dir.path().filename().string());
    PutBytes(victim, "VICTIM");
    ASSERT_EQ(chown(victim.c_str(), owner, owner), 0);
    fs::create_hard_link(victim, tm.dir / "Trov.Log");
    // Reading it is no harm.
    EXPECT_EQ(FailureCode([&] { tm.files.OpenInput(1, "Trov.Log"); }), 0);
    tm.files.CloseAll();
    int code = FailureCode([&] {
      tm.files.OpenRandom(1, "Trov.Log", 6);
      tm.files.Put(1, 1, "OURS!!");
    });
    tm.files.CloseAll();
    EXPECT_EQ(code, owner == 0 ? 0 : 75);
    EXPECT_EQ(BytesOf(victim), owner == 0 ? "OURS!!" : "VICTIM");
    fs::remove(victim);
  }
}

}  // namespace
}  // namespace trov

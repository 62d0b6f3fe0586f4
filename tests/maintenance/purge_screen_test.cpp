// What the purge has printed is on the terminal before each deletion and each
// file replaced whole (the backup's copies, the compaction's copies), so the
// sysop reads what is being done while it takes its time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maintenance/purge_fixture.h"
#include "maintenance/purge_users.h"

namespace trov {
namespace {

using namespace test;

// Notes each deletion and rename made while the screen held something unshown.
class ScreenWatchingHost : public PosixFiles {
 public:
  const TestMachine* tm = nullptr;
  std::vector<std::string> unshown;
  int calls = 0;

  int Unlink(const std::string& path) override {
    Note("delete " + path);
    return PosixFiles::Unlink(path);
  }
  int Rename(const std::string& from, const std::string& to) override {
    Note("rename to " + to);
    return PosixFiles::Rename(from, to);
  }

 private:
  void Note(std::string call) {
    ++calls;
    if (!tm->display.Shows(tm->screen)) unshown.push_back(std::move(call));
  }
};

TEST(PurgeScreen, EveryDeletionAndCopyStartsWithTheScreenShown) {
  struct Case {
    const char* what;
    std::vector<GamePlayer> players;
  };
  const Case cases[] = {
      {"some players go, the mail is compacted",
       {{"Stays", "12-20-2026"}, {"Gone", "01-05-2026"}, {"Also Gone", "02-05-2026"}}},
      {"every player goes", {{"Gone", "01-05-2026"}, {"Also Gone", "02-05-2026"}}},
  };
  for (const Case& c : cases) {
    ScreenWatchingHost host;
    TestMachine tm(host);
    host.tm = &tm;
    WriteGame(tm, c.players, {{1, 1, 2}, {1, 2, 1}, {1, 3, 1}, {1, 1, 3}});
    tm.WriteFile("Junk1.dat", "left by an earlier run");
    tm.keyboard.Type("30\r");
    PurgeUsers(tm.cx);
    EXPECT_GT(host.calls, 5) << c.what << ": the purge deleted and copied nearly nothing";
    EXPECT_EQ(host.unshown, std::vector<std::string>{}) << c.what;
  }
}

}  // namespace
}  // namespace trov

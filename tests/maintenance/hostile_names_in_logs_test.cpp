// Names the game's account and its players chose, through every log of the
// unattended purge: standard error and the system log as the host writes
// them, and the report.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "maintenance/purge_fixture.h"
#include "maintenance/unattended_purge.h"
#include "platform/notices.h"
#include "platform/system_log.h"
#include "support/hostile_text.h"

namespace trov {
namespace {

using test::ControlsIn;
using test::HostileText;
using test::kHostileTexts;
using test::StderrCapture;
using test::TestMachine;

// Each hostile text becomes part of the name of a folder through which the game is opened, and
// whole lines are compared, so one unescaped byte fails the case.
TEST(HostileNamesInLogs, TheGameDirectorysNameIsEscapedOnStandardErrorAndInTheSystemLog) {
  for (const HostileText& h : kHostileTexts) {
    SCOPED_TRACE(h.what);
    TestMachine tm;
    WriteGame(tm, {{"Stays", "12-20-2026"}, {"Gone", "01-05-2026"}});
    // The game reached through a folder of that name.
    std::filesystem::create_directory_symlink(".", tm.dir / ("in" + h.raw));
    // The link points at its own folder, so this second Files sees the game just written while its
    // path carries the hostile name.
    Files files(tm.host, (tm.dir / ("in" + h.raw)).string());
    HostNotices notices;
    Machine machine{tm.screen, tm.keyboard, tm.display, tm.clock,
                    files,     tm.speaker,  tm.printer, notices};
    Context cx{machine, {}, {}, false};
    std::vector<std::string> logged;
    // The hook holds a reference to the local vector, so it has to be cleared again before this
    // pass of the loop ends.
    SetSystemLogHook([&](int, const std::string& line) { logged.push_back(line); });
    std::vector<std::string> err;
    {
      StderrCapture capture;
      // The capture is read before its scope closes; after that, standard error is back and test
      // failures print normally.
      EXPECT_EQ(RunUnattendedPurge(cx), 0);
      err = capture.Lines();
    }
    SetSystemLogHook(nullptr);
    std::string named = tm.dir.path().lexically_normal().string() + "/in" + h.escaped;
    ASSERT_EQ(err.size(), 2u);
    EXPECT_EQ(err[0], "trovutil: unattended purge of " + named +
                          " on 12-23-2026 at 12:00:00, idle limit 30 days");
    EXPECT_EQ(err[1],
              "trovutil: the game's files as they were before this purge are in "
              "TrovBackup/20261223-120000");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "unattended purge of " + named +
                             " on 12-23-2026: 1 players deleted, 1 left, 0 letters removed, backup "
                             "TrovBackup/20261223-120000, exit status 0");
  }
}

TEST(HostileNamesInLogs, PlayersNamesReachTheReportAsTheirGlyphs) {
  TestMachine tm;
  std::vector<test::GamePlayer> players = {{"Stays", "12-20-2026"}};
  // These players are all long idle. Stays is the recent one, without whom the purge would have
  // everyone to delete and would refuse.
  for (const HostileText& h : kHostileTexts) players.push_back({h.raw, "01-05-2026"});
  WriteGame(tm, players);
  std::vector<std::string> report = test::Transcript(tm, [&] { RunUnattendedPurge(tm.cx); });
  for (const std::string& line : report) EXPECT_EQ(ControlsIn(line), "") << line;
  for (const HostileText& h : kHostileTexts) {
    // From 01-05-2026 to the test clock's 12-23-2026 is day 5 to day 357 of the year, hence 352.
    std::string deleted = "  Deleting Inactive User ... " + h.glyphs + " ... after 352";
    EXPECT_EQ(std::count(report.begin(), report.end(), deleted), 1) << h.what;
  }
}

}  // namespace
}  // namespace trov

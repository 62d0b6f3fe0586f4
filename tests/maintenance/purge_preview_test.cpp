/*
 * Holds the dry run to what the purge really does. One test previews a game, checks that no file
 * changed, then purges the same game and compares the user numbers of the two. The others compare
 * the report itself, whole for an ordinary game and by one telling line for the unusual ones. The
 * log and the file tree must be read before the run they are compared with.
 */
#include "maintenance/purge_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "data/user_record.h"
#include "maintenance/purge_fixture.h"
#include "maintenance/unattended_purge.h"

namespace trov {
namespace {

using namespace test;

// Idle 45 and 90 days, a visitor of 12 days, one ahead of the clock, one
// recent, a free slot; letters to and from the idle ones.
const std::vector<GamePlayer> kGame = {
    {"Recent", "12-20-2026"}, {"Tarquin", "11-08-2026"}, {"Pell", "12-11-2026", true},
    {"Ahead", "03-01-2027"},  {"Kestrel", "09-24-2026"}, {"Month", "11-13-2026"},
};
// At a limit of 30 users 2, 3, 5 and 6 go. The letters 1 to 2, 2 to 1, 5 to 5 and 6 to 3 each
// touch one of them, which makes the 4 of the report; 4 to 1 stays, and the third slot is not in
// use.
const std::vector<GameLetter> kLetters = {
    {1, 1, 2}, {1, 2, 1}, {0, 3, 1}, {1, 5, 5}, {1, 4, 1}, {1, 6, 3},
};

// User numbers of the lines of players it would delete.
std::vector<int> PreviewedUsers(const std::vector<std::string>& report) {
  std::vector<int> users;
  // The whole line must match and end in the rule, so headings, the legend and rows marked "kept"
  // fall out.
  std::regex line(" +([0-9]+)  .*  (idle|visit)");
  for (const std::string& text : report) {
    std::smatch m;
    if (std::regex_match(text, m, line)) users.push_back(std::stoi(m[1]));
  }
  return users;
}

// User numbers whose record went from Status 1 to 0.
std::vector<int> DeletedUsers(const std::vector<std::string>& before,
                              const std::vector<std::string>& after) {
  std::vector<int> users;
  for (size_t i = 0; i < before.size(); ++i) {
    // Records are paired by position, which needs a log that keeps its length; index 0 is user 1.
    if (before[i][0] == '1' && after[i][0] == '0') users.push_back(static_cast<int>(i) + 1);
  }
  return users;
}

// The limits separate the idle players: at 30 days Tarquin (45), Kestrel (90) and Month (40) are
// over, at 60 only Kestrel is, and at 100 none of them.
TEST(PurgePreview, ListsExactlyWhomThePurgeThenDeletesForEachLimit) {
  for (int days : {30, 60, 100}) {
    SCOPED_TRACE(days);
    TestMachine tm;
    WriteGame(tm, kGame, kLetters);
    // A work file gives the purge one more thing to delete, which the dry run must leave alone.
    tm.WriteFile("Junk.dat", "");
    std::vector<std::string> before = LogStatus(tm);
    FileTree tree = TreeOf(tm.dir.path());
    std::vector<std::string> report =
        Transcript(tm, [&] { EXPECT_EQ(PreviewPurge(tm.cx, days), 0); });
    EXPECT_EQ(TreeOf(tm.dir.path()), tree) << "the dry run changed a file";
    // File number 1 being free again shows that the dry run left none open under it.
    EXPECT_EQ(tm.files.FreeFile(), 1);

    // The purge must get the limit the preview had, or the two lists could differ rightly.
    tm.cx.unattended_idle_days = days;
    tm.cx.state.AutoMode = 1;
    RunUnattendedPurge(tm.cx);
    EXPECT_EQ(PreviewedUsers(report), DeletedUsers(before, LogStatus(tm)));
  }
}

TEST(PurgePreview, SaysWhoGoesByWhichRuleWithTheLettersWipeAndCounts) {
  TestMachine tm;
  WriteGame(tm, kGame, kLetters);
  std::vector<std::string> report = Transcript(tm, [&] { PreviewPurge(tm.cx, 30); });
  const std::vector<std::string> expected = {
      "",
      "  Dry run of the unattended purge: nothing is changed",
      "  Players idle more than 30 days go; today is 12-23-2026",
      "",
      "  6 Users in 6 Records",
      "  Players it would delete:",
      "   User  Name                             Last seen    Days  Rule",
      "      2  Tarquin                          11-08-2026     45  idle",
      "      3  Pell                             12-11-2026     12  visit",
      "      5  Kestrel                          09-24-2026     90  idle",
      "      6  Month                            11-13-2026     40  idle",
      "  (idle: away longer than the limit; visit: came, never played, away 10 days)",
      "  Letters that would go: 4",
      "  Wipe: no",
      "  2 Users Left in 6 Records",
  };
  // The whole report is compared, so order, blank lines and column widths count as well.
  EXPECT_EQ(report, expected);
}

// The dry run returns 0 in all three cases, even where it foretells a purge that would refuse or
// fail.
TEST(PurgePreview, TellsOfTheRefusalTheEmptyLogAndABrokenConfiguration) {
  struct Case {
    const char* what;
    std::vector<GamePlayer> players;
    bool config;
    std::string telling_line;
  };
  const Case cases[] = {
      {"every player idle",
       {{"Old", "01-01-2026"}, {"Older", "01-01-2025"}},
       true,
       "  changes nothing and exits with status 1"},
      {"no player in the log", {}, true, "  Wipe: yes"},
      {"no configuration",
       {{"Old", "01-01-2026"}},
       false,
       "  with an error record before deleting anyone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestMachine tm;
    WriteGame(tm, c.players);
    // Replaces the empty log with one freed record: the log has a record but no player.
    if (c.players.empty()) {
      UserRecord freed = NewUserRecord();
      freed.Status = 0;
      tm.WriteFile("Trov.Log", EncodeUserRecord(freed));
    }
    // Removed before the tree is taken, so its absence is not mistaken for a change.
    if (!c.config) std::filesystem::remove(tm.dir / "Trov.CFG");
    FileTree tree = TreeOf(tm.dir.path());
    std::vector<std::string> report =
        Transcript(tm, [&] { EXPECT_EQ(PreviewPurge(tm.cx, 30), 0); });
    EXPECT_NE(std::find(report.begin(), report.end(), c.telling_line), report.end());
    EXPECT_EQ(TreeOf(tm.dir.path()), tree);
  }
}

}  // namespace
}  // namespace trov

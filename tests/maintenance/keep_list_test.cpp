/*
 * Checks that players named in TrovKeep.txt or by the context's keep names survive a purge. The
 * first tests ask the list directly, with names as a sign-on could give them. The later ones write
 * a six-player game, run the unattended purge, the one from the menu or the dry run, and compare
 * the players left in the log or the printed report. Keep names and typed keys have to be in place
 * before the run starts.
 */
#include "maintenance/keep_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "data/user_record.h"
#include "maintenance/purge_fixture.h"
#include "maintenance/purge_preview.h"
#include "maintenance/purge_users.h"
#include "maintenance/unattended_purge.h"
#include "support/failure_code.h"

namespace trov {
namespace {

using namespace test;

// The name goes in just as given, so a case can bring its own blanks at either end.
UserRecord Named(std::string name) {
  UserRecord user = NewUserRecord();
  user.UserName = std::move(name);
  return user;
}

// Blanks at either end and letter case make no difference, but blanks inside a name count: "Tar
// quin" is not Tarquin, and "spacedout" is not "spaced out". The blank lines in the file must not
// turn into an empty entry, which a player without a name would match.
TEST(KeepList, MatchesAsTheSignOnMatchesSysopWithTheCaseIgnored) {
  TestMachine tm;
  // A list edited on Windows, then on Linux in UTF-8, with --keep on top.
  tm.WriteFile("TrovKeep.txt", "Tarquin  \r\nkestrel\n\n   \nZo\xc3\xab\nOld\x89name");
  KeepList keep = ReadKeepList(tm.files, {"MONTH", "  spaced out  "});
  struct Case {
    std::string name;
    bool kept;
  } cases[] = {
      {"Tarquin", true},     {"TARQUIN                        ", true},
      {"  tarquin", true},   {"Kestrel", true},
      {"Month", true},       {"spaced out", true},
      {"Zo\x89", true},       // ë of UTF-8 is 137 in code page 437
      {"old\x89NAME", true},  // a line that is no UTF-8 is taken as code page 437
      {"Tarquin2", false},   {"Tar quin", false},
      {"", false},           {"Kestre", false},
      {"spacedout", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keep.Keeps(Named(c.name)), c.kept) << "[" << c.name << "]";
  }
  // The file is enough by itself, with no names passed in.
  EXPECT_TRUE(ReadKeepList(tm.files, {}).Keeps(Named("kestrel")));
}

TEST(KeepList, NoFileAndNoNamesKeepNobodyAndAHugeFileIsRefused) {
  TestMachine tm;
  EXPECT_TRUE(ReadKeepList(tm.files, {}).empty());
  // One byte over the limit, the smallest size that has to be refused.
  tm.WriteFile("TrovKeep.txt", std::string(kMaxKeepFileBytes + 1, 'x'));
  EXPECT_EQ(FailureCode([&] { ReadKeepList(tm.files, {}); }), error_code::kPathFileAccessError);
}

// Idle 45, 90 and 40 days, a visitor of 12 days, one ahead, one recent.
const std::vector<GamePlayer> kGame = {
    {"Recent", "12-20-2026"}, {"Tarquin", "11-08-2026"}, {"Pell", "12-11-2026", true},
    {"Ahead", "03-01-2027"},  {"Kestrel", "09-24-2026"}, {"Month", "11-13-2026"},
};
// With Tarquin and Pell kept, Kestrel (5) and Month (6) go and take the letters 5 to 5 and 6 to 3
// along. Those are the two letters the dry run counts below.
const std::vector<GameLetter> kLetters = {{1, 1, 2}, {1, 2, 1}, {1, 5, 5}, {1, 6, 3}};

std::vector<std::string> InUse(const TestMachine& tm) {
  std::vector<std::string> names;
  for (const std::string& line : LogStatus(tm)) {
    // LogStatus gives lines such as "1 Recent"; the status digit is tested and the name is what
    // follows the first blank. Log order is kept, so expected lists must follow it.
    if (line[0] == '1') names.push_back(line.substr(line.find(' ') + 1));
  }
  return names;
}

bool Mentions(const std::vector<std::string>& report, const std::string& name) {
  // A plain substring search: a name used here must not also occur in the report's fixed wording.
  return std::any_of(report.begin(), report.end(),
                     [&](const std::string& line) { return line.find(name) != std::string::npos; });
}

class KeptByThePurge : public testing::Test {};

// Without a list, Tarquin, Kestrel and Month go for being idle and Pell as a visitor, which leaves
// Recent and Ahead. Each list then adds back just the players it names.
TEST_F(KeptByThePurge, NeitherPurgeDeletesAKeptPlayerNorReportsOne) {
  struct Case {
    const char* what;
    bool unattended;
    std::string keep_file;  // "" for none
    std::vector<std::string> keep_names;
    std::vector<std::string> left;
  } cases[] = {
      {"unattended, no list", true, "", {}, {"Recent", "Ahead"}},
      {"unattended, file and option",
       true,
       "tarquin \r\n",
       {"PELL"},
       {"Recent", "Tarquin", "Pell", "Ahead"}},
      {"interactive, no list", false, "", {}, {"Recent", "Ahead"}},
      {"interactive, file only",
       false,
       "Kestrel\nMonth\n",
       {},
       {"Recent", "Ahead", "Kestrel", "Month"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestMachine tm;
    WriteGame(tm, kGame, kLetters);
    if (!c.keep_file.empty()) tm.WriteFile("TrovKeep.txt", c.keep_file);
    tm.cx.keep_names = c.keep_names;
    std::vector<std::string> report = Transcript(tm, [&] {
      if (c.unattended) {
        tm.cx.state.AutoMode = 1;
        EXPECT_EQ(RunUnattendedPurge(tm.cx), 0);
      } else {
        // The answer to the question about idle days is queued first, since PurgeUsers reads it
        // from the keyboard.
        tm.keyboard.Type("30\r");
        PurgeUsers(tm.cx);
      }
    });
    EXPECT_EQ(InUse(tm), c.left);
    for (const std::string& name : c.left) EXPECT_FALSE(Mentions(report, name)) << name;
    // Shows that the report was captured and somebody was deleted; on an empty report the checks
    // above would pass for nothing.
    EXPECT_TRUE(Mentions(report, "  Deleting Inactive User ... "));
  }
}

// Both players are past 30 days, so without the list the run would refuse with status 1. Keeping
// them leaves nobody to delete, which is an ordinary finish with status 0.
TEST_F(KeptByThePurge, AListThatKeepsEveryoneTheRulesWouldTakeDeletesNobodyAndIsNoRefusal) {
  TestMachine tm;
  WriteGame(tm, {{"Gone", "01-05-2026"}, {"Away", "03-05-2026"}});
  tm.cx.keep_names = {"gone", "away"};
  Transcript(tm, [&] {
    tm.cx.state.AutoMode = 1;
    EXPECT_EQ(RunUnattendedPurge(tm.cx), 0);
  });
  EXPECT_EQ(InUse(tm), (std::vector<std::string>{"Gone", "Away"}));
}

TEST_F(KeptByThePurge, TheDryRunShowsThemKept) {
  TestMachine tm;
  WriteGame(tm, kGame, kLetters);
  tm.WriteFile("TrovKeep.txt", "Tarquin\n");
  tm.cx.keep_names = {"pell"};
  std::vector<std::string> report = Transcript(tm, [&] { PreviewPurge(tm.cx, 30); });
  // Pell's 12 days are under the limit of 30, but a visitor goes by the visit rule, so the keep
  // list matters for Pell too. Two of six players go, hence 4 left.
  const std::vector<std::string> expected = {
      "",
      "  Dry run of the unattended purge: nothing is changed",
      "  Players idle more than 30 days go; today is 12-23-2026",
      "",
      "  6 Users in 6 Records",
      "  Players it would delete:",
      "   User  Name                             Last seen    Days  Rule",
      "      5  Kestrel                          09-24-2026     90  idle",
      "      6  Month                            11-13-2026     40  idle",
      "  (idle: away longer than the limit; visit: came, never played, away 10 days)",
      "  Players it would keep, as the keep list names them:",
      "   User  Name                             Last seen    Days  Rule",
      "      2  Tarquin                          11-08-2026     45  kept",
      "      3  Pell                             12-11-2026     12  kept",
      "  Letters that would go: 2",
      "  Wipe: no",
      "  4 Users Left in 6 Records",
  };
  EXPECT_EQ(report, expected);
}

}  // namespace
}  // namespace trov

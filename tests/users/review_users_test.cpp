/*
 * Runs ReviewUsers and ReviewMenu on a test machine whose log, sysop number and queued keys are
 * set up beforehand. The sysop number picks the record the review opens on, and the keys then lead
 * through the menu into stepping, editing, teleporting, moving, viewing, mail and zapping. Once
 * the queue is empty, the next request for a key throws KeysExhausted. Expecting that exception
 * stops the review at a known prompt, with the screen and files as they stood there.
 */
#include "users/review_users.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/user_log.h"
#include "support/expected_screen.h"
#include "support/test_machine.h"
#include "users/review_fixture.h"

namespace trov {
namespace {

using test::FreeSlot;
using test::KeysExhausted;
using test::LogOf;
using test::LogWithPlayersAt;
using test::Marla;
using test::Player;
using test::RecordInFile;
using test::ScreenMatches;
using test::TestMachine;

// Columns count from 1, hence the step back for substr. On a blank row find_last_not_of gives
// npos, and npos + 1 wraps to 0, so the result is an empty string.
std::string RowFrom(const TestMachine& tm, int row, int column) {
  std::string text(tm.screen.RowText(row).substr(static_cast<size_t>(column - 1)));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The record on the status screen, from its "Game<n>.DAT" line.
std::string ShownRecord(const TestMachine& tm) {
  // Row 3 also holds the menu's title from column 40, so the number is cut out between the label
  // and ".DAT". Without the label the row itself is returned, so a failed comparison shows what
  // was there.
  std::string line = RowFrom(tm, 3, 2);
  const std::string label = "     Game Data Base: Game";
  if (line.rfind(label, 0) != 0) return "(no status screen: " + line + ")";
  return line.substr(label.size(), line.find(".DAT") - label.size());
}

TEST(ReviewUsers, MissingLogIsExplainedAndTheReviewDoesNotStart) {
  TestMachine tm;
  EXPECT_THROW(ReviewUsers(tm.cx), KeysExhausted);
  EXPECT_TRUE(ScreenMatches(tm.screen, "users/screens/review_missing_log.txt"));
  EXPECT_FALSE(tm.HasFile("Trov.Log"));
}

TEST(ReviewUsers, EmptyLogCountsAsMissingAndIsGoneAfterwards) {
  TestMachine tm;
  tm.WriteFile("Trov.Log", "");
  tm.keyboard.Type("x");
  ReviewUsers(tm.cx);
  EXPECT_EQ(tm.keyboard.pending(), 0u);
  EXPECT_EQ(RowFrom(tm, 8, 10), "I tried; but was unable to locate the file => \"Trov.Log\"");
  EXPECT_EQ(RowFrom(tm, 14, 1), "");  // the prompt wiped
  EXPECT_FALSE(tm.HasFile("Trov.Log"));
  EXPECT_EQ(tm.files.FreeFile(), 1);
}

TEST(ReviewUsers, StartsWithTheSysopsRecordAndTheMenuBesideIt) {
  TestMachine tm;
  tm.WriteFile("Trov.Log", LogOf({Player("Player 1"), FreeSlot(), Marla()}));
  tm.cx.state.SysopNumber = 3;
  EXPECT_THROW(ReviewUsers(tm.cx), KeysExhausted);
  EXPECT_TRUE(ScreenMatches(tm.screen, "users/screens/review_menu.txt"));
}

// The byte for byte comparison covers the free slot between the two players as well as the players
// themselves.
TEST(ReviewUsers, QuitClosesTheLogAndWritesNothing) {
  for (const char* quit : {"q", "Q", "0"}) {
    TestMachine tm;
    std::string log = LogWithPlayersAt({true, false, true});
    tm.WriteFile("Trov.Log", log);
    tm.cx.state.SysopNumber = 1;
    tm.keyboard.Type(quit);
    ReviewUsers(tm.cx);
    EXPECT_EQ(tm.keyboard.pending(), 0u) << quit;
    EXPECT_EQ(tm.files.FreeFile(), 1) << quit;
    EXPECT_EQ(tm.ReadFile("Trov.Log"), log) << quit;
  }
}

TEST(ReviewUsers, LogWithoutAPlayerEndsAtOnceWithTheLogClosed) {
  TestMachine tm;
  tm.WriteFile("Trov.Log", LogWithPlayersAt({false, false}));
  tm.cx.state.SysopNumber = 1;
  ReviewUsers(tm.cx);  // no key is asked for
  EXPECT_EQ(tm.files.FreeFile(), 1);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowFrom(tm, row, 1), "") << "row " << row;
}

TEST(ReviewMenu, IgnoresOtherKeysWithoutEcho) {
  TestMachine tm;
  tm.keyboard.Type("xA!?");
  tm.keyboard.PressExtended(72);  // an arrow
  tm.keyboard.PressExtended(59);  // F1
  tm.keyboard.Type("\r ");
  EXPECT_THROW(ReviewMenu(tm.cx), KeysExhausted);
  EXPECT_EQ(RowFrom(tm, 19, 43), "Your Choice # is => ?");
  EXPECT_EQ(tm.screen.row(), 19);
  // The prompt fills columns 43 to 63 and a blank follows it, so the cursor waits at column 65. An
  // echoed key would have moved it.
  EXPECT_EQ(tm.screen.column(), 65);
}

TEST(ReviewMenu, LettersInEitherCaseAndDigitsGiveTheCodes) {
  // The position in this string is the code. Code 3, for example, must come from E, from e, which
  // is 32 above E in ASCII, and from the digit 3.
  const std::string letters = "QLNETRDZMS";  // codes 0 to 9
  for (int code = 0; code <= 9; ++code) {
    for (const std::string& key :
         {std::string(1, letters[static_cast<size_t>(code)]),
          std::string(1, static_cast<char>(letters[static_cast<size_t>(code)] + 32)),
          std::to_string(code)}) {
      TestMachine tm;
      tm.keyboard.Type(key);
      EXPECT_EQ(static_cast<int>(ReviewMenu(tm.cx)), code) << "key " << key;
    }
  }
}

// One walk through a log: in_use[0] stands for record 1, start becomes the sysop number, and shown
// is the record expected after the last key.
struct Stepping {
  std::vector<bool> in_use;
  std::int64_t start;
  const char* keys;
  const char* shown;
};

std::ostream& operator<<(std::ostream& out, const Stepping& s) {
  return out << "\"" << s.keys << "\" from " << s.start << " of " << s.in_use.size();
}

class ReviewStepping : public ::testing::TestWithParam<Stepping> {};

TEST_P(ReviewStepping, ShowsTheRecordStepsLead) {
  const Stepping& s = GetParam();
  TestMachine tm;
  tm.WriteFile("Trov.Log", LogWithPlayersAt(s.in_use));
  tm.cx.state.SysopNumber = static_cast<std::int16_t>(s.start);
  tm.keyboard.Type(s.keys);
  // The keys hold no quit, so running out at the menu after the last step is the normal end, and
  // the status screen still shows the record reached.
  EXPECT_THROW(ReviewUsers(tm.cx), KeysExhausted);
  EXPECT_EQ(ShownRecord(tm), s.shown);
}

const std::vector<bool> kOneTwoFive = {true, true, false, false, true};

// Stepping back from record 2 goes to the end of the log instead of record 1, so with three
// players LLL from 3 gives 2, 3, 2. Forward does not leave record 1 out, and NNN from 1 gives 2,
// 3, 1.
INSTANTIATE_TEST_SUITE_P(
    Logs, ReviewStepping,
    ::testing::Values(
        // Back: downwards to record 2, then from the last record.
        Stepping{kOneTwoFive, 2, "L", "5"}, Stepping{kOneTwoFive, 5, "L", "2"},
        Stepping{kOneTwoFive, 1, "L", "5"}, Stepping{kOneTwoFive, 5, "LL", "5"},
        Stepping{kOneTwoFive, 2, "l", "5"}, Stepping{kOneTwoFive, 5, "1", "2"},
        Stepping{{false, true, false, true, false}, 2, "L", "4"},
        Stepping{{true, true, true}, 3, "LLL", "2"},
        // Record 1 only by the fallback after two wraps.
        Stepping{{true, false, false}, 1, "L", "1"}, Stepping{{true}, 1, "LL", "1"},
        // Forward: the next record, free slots skipped, past the end to record 1.
        Stepping{kOneTwoFive, 5, "N", "1"}, Stepping{kOneTwoFive, 2, "N", "5"},
        Stepping{kOneTwoFive, 1, "n", "2"}, Stepping{kOneTwoFive, 2, "2", "5"},
        Stepping{{false, true, true}, 3, "N", "2"}, Stepping{{true, true, true}, 1, "NNN", "1"},
        Stepping{{true, false, false}, 1, "N", "1"},
        // Keys that are no choice change nothing.
        Stepping{kOneTwoFive, 5, "xL?", "2"}));

// D95 and Enter sets the cash in the editor and q leaves it. That q must be used up there: at the
// review menu it would end the review, and no exception would come.
TEST(ReviewUsers, EditThroughEOrThreeWritesThroughTheOpenLog) {
  for (const char* edit : {"e", "E", "3"}) {
    TestMachine tm;
    std::vector<UserRecord> users = {Player("SYSOP"), Marla()};
    tm.WriteFile("Trov.Log", LogOf(users));
    tm.cx.state.SysopNumber = 2;
    // Cash from -5 to 95: points 15230 + 100.
    tm.keyboard.Type(std::string(edit) + "D95\rq");
    EXPECT_THROW(ReviewUsers(tm.cx), KeysExhausted);
    // Back at the review menu, with the status read afresh.
    EXPECT_EQ(RowFrom(tm, 10, 2).substr(0, 23), "       Current Cash: 95");
    EXPECT_EQ(RowFrom(tm, 3, 40), "=> Review Options <=");
    users[1].Cash = 95;
    users[1].Points = 15330;
    EXPECT_EQ(RecordInFile(tm, 2), EncodeUserRecord(users[1])) << edit;
  }
}

TEST(ReviewUsers, TeleportThroughT) {
  TestMachine tm;
  tm.WriteFile("Trov.Log", LogOf({Marla()}));
  tm.cx.state.SysopNumber = 1;
  tm.keyboard.Type("tn");
  EXPECT_THROW(ReviewUsers(tm.cx), KeysExhausted);  // at the cancelled order's prompt
  EXPECT_EQ(RowFrom(tm, 4, 3), "Thaddo here Captain!");
  EXPECT_EQ(RowFrom(tm, 14, 3), "Vorne here Thaddo!");
}

TEST(ReviewUsers, MoveThroughMOrEight) {
  for (const char* move : {"m", "8"}) {
    TestMachine tm;
    tm.WriteFile("Trov.Log", LogOf({Marla()}));  // on level 12, which has no file
    std::filesystem::create_directory(tm.dir / "TrovData");
    tm.cx.state.SysopNumber = 1;
    tm.keyboard.Type(move);
    EXPECT_THROW(ReviewUsers(tm.cx), KeysExhausted);
    EXPECT_EQ(RowFrom(tm, 5, 20), "There is no Trov data file for level 12") << move;
  }
}

// Two machines are used because both messages land on row 5, column 20. In the second, x dismisses
// the player's view and the review goes on to the level viewer. Level 9 replaces Marla's 12, so
// the number must come from the record.
TEST(ReviewUsers, DisplayShowsThePlayersViewThenTheLevelOfTheRecord) {
  TestMachine tm;
  UserRecord user = Marla();
  user.Level = 9;
  tm.WriteFile("Trov.Log", LogOf({user}));
  std::filesystem::create_directory(tm.dir / "TrovData");
  tm.cx.state.SysopNumber = 1;
  // No memory file: the player's view says so and waits for a key.
  tm.keyboard.Type("d");
  EXPECT_THROW(ReviewUsers(tm.cx), KeysExhausted);
  EXPECT_EQ(RowFrom(tm, 5, 20), "There is no Trov data file for user Marla Thistlewood");
  // Then the viewer on level 9, which has no file either.
  TestMachine tm2;
  tm2.WriteFile("Trov.Log", LogOf({user}));
  std::filesystem::create_directory(tm2.dir / "TrovData");
  tm2.cx.state.SysopNumber = 1;
  tm2.keyboard.Type("6x");
  EXPECT_THROW(ReviewUsers(tm2.cx), KeysExhausted);
  EXPECT_EQ(RowFrom(tm2, 5, 20), "There is no Trov data file for level 9");
}

TEST(ReviewUsers, MailAndZapChoicesReachTheirOperations) {
  TestMachine tm;
  tm.WriteFile("Trov.Log", LogOf({Marla()}));
  std::filesystem::create_directory(tm.dir / "TrovData");
  tm.cx.state.SysopNumber = 1;
  // R: no mail files, so the reader says so and pauses 2 + 3 seconds. S: the
  // letter is abandoned in its topic. Z answered N saves the player, answered
  // Y zaps the only player, which ends the review.
  tm.keyboard.Type(
      "r"
      "s/q\r"
      "zn"
      "zy");
  ReviewUsers(tm.cx);
  EXPECT_EQ(tm.keyboard.pending(), 0u);
  // At least 5, as sparing the player after zn pauses as well.
  EXPECT_GE(tm.clock.slept_seconds(), 5.0);
  EXPECT_FALSE(tm.HasFile("MailCntl.dat"));
  // A zap clears Status and leaves the record in place. With no player left, the review returns
  // without a q.
  EXPECT_EQ(DecodeUserRecord(tm.ReadFile("Trov.Log")).Status, 0);
  EXPECT_FALSE(tm.files.IsOpen(1));
}

}  // namespace
}  // namespace trov

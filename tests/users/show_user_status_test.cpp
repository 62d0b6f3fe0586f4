/*
 * Checks ShowUserStatus against logs written to a test machine. The function takes a record number
 * by reference, looks for a player from that record on, and puts back the number found, or 0 if
 * there is none. It draws that player's status from the log the caller has open. The parameterised
 * groups vary the choice of record, the count of days since the last visit and the way a stored
 * field appears on its row.
 */
#include "users/show_user_status.h"

#include <functional>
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
using test::LogOf;
using test::LogWithPlayersAt;
using test::Marla;
using test::Player;
using test::ScreenMatches;
using test::TestMachine;

// The result ends at the last character that is not a blank, so text expected from a row must have
// no trailing blanks; a blank row gives an empty string.
std::string RowFrom(const TestMachine& tm, int row, int column) {
  std::string text(tm.screen.RowText(row).substr(static_cast<size_t>(column - 1)));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(ShowUserStatus, DrawsEveryLineOfAPlayerWithMailTeleportAndDebt) {
  TestMachine tm;
  tm.WriteFile("Trov.Log", LogOf({Player("SYSOP"), FreeSlot(), Marla()}));
  int log = OpenUserLog(tm.files);
  std::int64_t current = 3;
  ShowUserStatus(tm.cx, log, current);
  EXPECT_EQ(current, 3);
  EXPECT_TRUE(ScreenMatches(tm.screen, "users/screens/status_mail_teleport_debt.txt"));
  EXPECT_TRUE(tm.files.IsOpen(log));  // the caller's file stays open
  tm.files.Close(log);
  EXPECT_EQ(tm.ReadFile("Trov.Log"), LogOf({Player("SYSOP"), FreeSlot(), Marla()}));
}

// in_use[0] stands for record 1. asked goes into the call and shown must come back; place counts
// players and not records, so its numbers can differ from shown.
struct Choosing {
  std::vector<bool> in_use;
  std::int64_t asked;
  std::int64_t shown;
  const char* place;  // row 2 from column 30
};

// gtest prints this for a failing case; without it the struct would appear as raw bytes.
std::ostream& operator<<(std::ostream& out, const Choosing& c) {
  return out << "asked " << c.asked << " of " << c.in_use.size() << " records";
}

class ShowUserStatusChoosing : public ::testing::TestWithParam<Choosing> {};

TEST_P(ShowUserStatusChoosing, ShowsTheRecordAskedOrTheNextInUse) {
  const Choosing& c = GetParam();
  TestMachine tm;
  tm.WriteFile("Trov.Log", LogWithPlayersAt(c.in_use));
  int log = OpenUserLog(tm.files);
  std::int64_t current = c.asked;
  ShowUserStatus(tm.cx, log, current);
  EXPECT_EQ(current, c.shown);
  EXPECT_EQ(RowFrom(tm, 2, 30), c.place);
  EXPECT_EQ(RowFrom(tm, 3, 2), "     Game Data Base: Game" + std::to_string(c.shown) + ".DAT");
  EXPECT_EQ(RowFrom(tm, 4, 2), "   User Name/Handle: Player " + std::to_string(c.shown));
}

const std::vector<bool> kTwelve(12, true);

// The search goes up from the record asked and starts again at record 1 past the end. Asked for 3
// with players in 2 and 4, it shows 4, the second player of two. Asked for 5 with players in 1 and
// 4, it comes round to 1.
INSTANTIATE_TEST_SUITE_P(
    Logs, ShowUserStatusChoosing,
    ::testing::Values(Choosing{{true, true, true}, 2, 2, "User 2 of 3 on 0 ago!"},
                      Choosing{{false, true, false, true}, 3, 4, "User 2 of 2 on 0 ago!"},
                      Choosing{{true, true, false}, 4, 1, "User 1 of 2 on 0 ago!"},
                      Choosing{{true, false, false, true, false}, 5, 1, "User 1 of 2 on 0 ago!"},
                      Choosing{{false, false, true}, 1, 3, "User 1 of 1 on 0 ago!"},
                      Choosing{kTwelve, 12, 12, "User 12 of 12 on 0 ago!"}));

TEST(ShowUserStatus, StatusOtherThanOneIsAFreeSlot) {
  TestMachine tm;
  std::vector<UserRecord> users = {Player("Player 1"), Player("Player 2"), Player("Player 3")};
  // The record passed over is also left out of the count, hence 2 of 2 for record 3.
  users[1].Status = 2;
  tm.WriteFile("Trov.Log", LogOf(users));
  int log = OpenUserLog(tm.files);
  std::int64_t current = 2;
  ShowUserStatus(tm.cx, log, current);
  EXPECT_EQ(current, 3);
  EXPECT_EQ(RowFrom(tm, 2, 30), "User 2 of 2 on 0 ago!");
}

// The first log has whole records but no player; the second is 100 bytes, less than one record. In
// both cases 0 tells the caller there is nobody to show.
TEST(ShowUserStatus, NoPlayerGivesZeroAndLeavesTheScreenAlone) {
  for (const std::string& log_bytes :
       {LogWithPlayersAt({false, false, false}), std::string(100, '\x01')}) {
    TestMachine tm;
    tm.WriteFile("Trov.Log", log_bytes);
    tm.screen.Locate(12, 5);
    tm.screen.Print("left as it was");
    int log = OpenUserLog(tm.files);
    std::int64_t current = 2;
    ShowUserStatus(tm.cx, log, current);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(RowFrom(tm, 12, 5), "left as it was");
    EXPECT_EQ(tm.screen.row(), 12);
    EXPECT_EQ(tm.screen.column(), 19);
  }
}

// Asked for 2, the search passes the free slot and reaches the cut-off record; asked for 3, it
// starts there. Either way it goes on to record 1, and the fragment is not counted.
TEST(ShowUserStatus, PartialRecordAtTheEndIsNeverShown) {
  // A player, a free slot, then 100 bytes of a third whose Status reads 1.
  for (std::int64_t asked : {2, 3}) {
    TestMachine tm;
    tm.WriteFile("Trov.Log", LogOf({Player("Player 1"), FreeSlot()}) +
                                 EncodeUserRecord(Player("Player 3")).substr(0, 100));
    int log = OpenUserLog(tm.files);
    std::int64_t current = asked;
    ShowUserStatus(tm.cx, log, current);
    EXPECT_EQ(current, 1) << "asked " << asked;
    EXPECT_EQ(RowFrom(tm, 2, 30), "User 1 of 1 on 0 ago!") << "asked " << asked;
  }
}

struct DaysCase {
  const char* last_date;
  const char* place;
};

class ShowUserStatusDays : public ::testing::TestWithParam<DaysCase> {};

// The count has no sign, so past and future dates read alike. To 01-05-2027 it is 8 days in
// December and 5 in January, which makes 13. From 1 March 2024 it is 730 days to 1 March 2026 and
// 297 more, which makes 1027. An unreadable date still gives a number.
TEST_P(ShowUserStatusDays, CountsDaysEitherWayFromToday) {
  TestMachine tm;  // today is 12-23-2026
  UserRecord user = Player("Player 1");
  user.LastDate = GetParam().last_date;
  tm.WriteFile("Trov.Log", LogOf({user}));
  int log = OpenUserLog(tm.files);
  std::int64_t current = 1;
  ShowUserStatus(tm.cx, log, current);
  EXPECT_EQ(RowFrom(tm, 2, 30), GetParam().place);
  EXPECT_EQ(RowFrom(tm, 5, 2), "Last Date Trov Used: " + std::string(GetParam().last_date));
}

INSTANTIATE_TEST_SUITE_P(
    Dates, ShowUserStatusDays,
    ::testing::Values(DaysCase{"12-23-2026", "User 1 of 1 on 0 ago!"},
                      DaysCase{"12-19-2026", "User 1 of 1 on 4 ago!"},
                      DaysCase{"01-05-2027", "User 1 of 1 on 13 ago!"},    // in the future
                      DaysCase{"02-29-2024", "User 1 of 1 on 1027 ago!"},  // as 1 March
                      // Nothing readable: month, day and year 0.
                      DaysCase{"no date!!!", "User 1 of 1 on 9847 ago!"}));

// change is applied to an ordinary player before the log is written, so a case names just the
// field it is about; text is the whole row from column 2, label included.
struct ValueCase {
  const char* what;
  std::function<void(UserRecord&)> change;
  int row;
  const char* text;  // from column 2
};

std::ostream& operator<<(std::ostream& out, const ValueCase& c) { return out << c.what; }

class ShowUserStatusValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ShowUserStatusValues, ShowsTheStoredValue) {
  TestMachine tm;
  UserRecord user = Player("Player 1");
  GetParam().change(user);
  tm.WriteFile("Trov.Log", LogOf({user}));
  int log = OpenUserLog(tm.files);
  std::int64_t current = 1;
  ShowUserStatus(tm.cx, log, current);
  EXPECT_EQ(RowFrom(tm, GetParam().row, 2), GetParam().text);
}

// Numbers keep a place for the sign: a blank before 0, a minus right after the colon for -32768.
// For mail, cloak and room a value other than 0 counts as set, so 2 and -1 both do. The 20
// inventory characters appear as stored, in groups of five after a leading blank. The lowest
// points value is written as a subtraction because 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Fields, ShowUserStatusValues,
    ::testing::Values(
        ValueCase{"name", [](UserRecord& u) { u.UserName = "  Two  Blanks"; }, 4,
                  "   User Name/Handle:   Two  Blanks"},
        ValueCase{"time", [](UserRecord& u) { u.LastTime = "7:5     "; }, 6,
                  "   Time of day Used: 7:5"},
        ValueCase{"minutes 0", [](UserRecord& u) { u.MinutesRan = 0; }, 7,
                  "   Minutes Trov Ran: 0"},
        ValueCase{"moves negative", [](UserRecord& u) { u.MovesLeft = -32768; }, 8,
                  "Moves not taken yet:-32768"},
        ValueCase{"points lowest", [](UserRecord& u) { u.Points = -2147483647 - 1; }, 9,
                  "      Points Earned:-2147483648"},
        ValueCase{"cash highest", [](UserRecord& u) { u.Cash = 2147483647; }, 10,
                  "       Current Cash: 2147483647"},
        ValueCase{"no teleport", [](UserRecord& u) { u.TeleportLevel = 0; }, 11,
                  "Teleport Next Visit: No"},
        ValueCase{"teleport to 99", [](UserRecord& u) { u.TeleportLevel = 99; }, 11,
                  "Teleport Next Visit: Yes => level 99"},
        ValueCase{"no mail", [](UserRecord& u) { u.MailWaiting = 0; }, 12,
                  "       Mail Waiting: No"},
        ValueCase{"mail word 2", [](UserRecord& u) { u.MailWaiting = 2; }, 12,
                  "       Mail Waiting: Yes"},
        ValueCase{"cloaked -1", [](UserRecord& u) { u.Cloaked = -1; }, 13,
                  "            Cloaked: Yes"},
        ValueCase{"not cloaked", [](UserRecord& u) { u.Cloaked = 0; }, 13,
                  "            Cloaked: No"},
        ValueCase{"first and last item",
                  [](UserRecord& u) { u.Inventory = "10000000000000000001"; }, 16,
                  " 10000 00000 00000 00001"},
        ValueCase{"switches as stored", [](UserRecord& u) { u.Inventory = "2 0000000000000000Y1"; },
                  16, " 2 000 00000 00000 000Y1"},
        ValueCase{"on path", [](UserRecord& u) { u.InRoom = 0; }, 19,
                  "   Current Location: On Path"},
        ValueCase{"in room -1", [](UserRecord& u) { u.InRoom = -1; }, 19,
                  "   Current Location: In Room"},
        ValueCase{"level", [](UserRecord& u) { u.Level = 99; }, 20, "      in Trov Level: 99"},
        ValueCase{"row", [](UserRecord& u) { u.Row = 20; }, 21, "             at Row: 20"},
        ValueCase{"column", [](UserRecord& u) { u.Column = -64; }, 22, "          at Column:-64"}));

}  // namespace
}  // namespace trov

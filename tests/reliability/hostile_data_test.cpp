// Damaged and hostile records are shown, not fatal: a player off the screen,
// impossible dates and numbers, memory and level files cut short, letters to
// users the log does not hold.

#include <gtest/gtest.h>

#include <string>

#include "data/day_number.h"
#include "data/user_log.h"
#include "levels/hand_made_level.h"
#include "levels/move_player_in_level.h"
#include "levels/show_player_view.h"
#include "mail/hand_made_mail.h"
#include "mail/read_mail.h"
#include "support/failure_code.h"
#include "support/test_machine.h"
#include "users/review_fixture.h"
#include "users/show_user_status.h"

namespace trov {
namespace {

using test::TestMachine;

bool ScreenHolds(const Screen& screen, char glyph) {
  for (int r = 1; r <= 25; ++r) {
    if (std::string(screen.RowText(r)).find(glyph) != std::string::npos) return true;
  }
  return false;
}

UserRecord PlayerAt(int row, int column) {
  UserRecord user = test::Player("Marla Thistlewood");
  user.Level = 1;
  user.Row = static_cast<std::int16_t>(row);
  user.Column = static_cast<std::int16_t>(column);
  return user;
}

// 42 rows of 80 equal bytes, none of them \x01, so that glyph on the screen cannot have come from
// the memory file.
const std::string kMemory(80 * 42, '\xB0');

struct OffScreen {
  int row;
  int column;
};
// Columns 0 and 81 lie one step outside an 80-column row. The last pair is the two ends of the
// 16-bit range, where stepping past them in 16 bits would overflow.
const OffScreen kOffScreen[] = {{-3, 20}, {25, 20}, {10, 0}, {10, 81}, {32767, -32768}};

TEST(HostileData, APlayerOffTheScreenIsShownWithoutTheMark) {
  for (const OffScreen& spot : kOffScreen) {
    SCOPED_TRACE(std::to_string(spot.row) + "," + std::to_string(spot.column));
    TestMachine tm;
    tm.WriteFile("Trov.Log", test::LogOf({PlayerAt(spot.row, spot.column)}));
    tm.WriteFile("TrovData/Game1.dat", kMemory);
    tm.keyboard.Type("x");
    int log = OpenUserLog(tm.files);
    EXPECT_EQ(test::FailureCode([&] { ShowPlayerView(tm.cx, log, 1); }), 0);
    EXPECT_FALSE(ScreenHolds(tm.screen, '\x01'));
  }
}

TEST(HostileData, TheMoveToolShowsAPlayerOffTheScreenAndStillMovesNowhere) {
  for (const OffScreen& spot : kOffScreen) {
    SCOPED_TRACE(std::to_string(spot.row) + "," + std::to_string(spot.column));
    TestMachine tm;
    std::string log_bytes = test::LogOf({PlayerAt(spot.row, spot.column)});
    tm.WriteFile("Trov.Log", log_bytes);
    tm.WriteFile("TrovData/TROV1.DAT", test::LevelFileBytes(1, " 9", " 25", test::FramedGrid()));
    tm.keyboard.Type("udlrq");
    int log = OpenUserLog(tm.files);
    // Set after the call, so it stays false if the tool leaves by an exception, whatever code
    // FailureCode makes of that.
    bool shown = false;
    EXPECT_EQ(test::FailureCode([&] {
                MovePlayerInLevel(tm.cx, log, 1);
                shown = true;
              }),
              0);
    EXPECT_TRUE(shown);
    // Closed before the file is read back, so the comparison sees whatever the tool wrote through
    // this handle.
    tm.files.Close(log);
    // No step leads from off the screen into the drawing area, so nothing was written.
    EXPECT_EQ(tm.ReadFile("Trov.Log"), log_bytes);
  }
}

TEST(HostileData, FilesCutShortAreShownAsFarAsTheyGo) {
  struct Case {
    const char* what;
    size_t memory_bytes;
    size_t level_bytes;
  };
  // Records here are 80 bytes: 40 ends inside the first one, and 80 * 30 keeps 2400 of the 3360
  // bytes of kMemory. The level file is cut at a length of its own.
  const Case cases[] = {
      {"empty files", 0, 0},
      {"half a record each", 40, 40},
      {"memory of 30 records, level of 10", 80 * 30, 80 * 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestMachine tm;
    tm.WriteFile("Trov.Log", test::LogOf({PlayerAt(10, 20)}));
    tm.WriteFile("TrovData/Game1.dat", kMemory.substr(0, c.memory_bytes));
    std::string level = test::LevelFileBytes(1, " 9", " 25", test::FramedGrid());
    tm.WriteFile("TrovData/TROV1.DAT", level.substr(0, c.level_bytes));
    // Both calls draw on this one queue: the x is for the view, the q for the move tool after it.
    tm.keyboard.Type("xq");
    int log = OpenUserLog(tm.files);
    EXPECT_EQ(test::FailureCode([&] { ShowPlayerView(tm.cx, log, 1); }), 0);
    EXPECT_EQ(test::FailureCode([&] { MovePlayerInLevel(tm.cx, log, 1); }), 0);
  }
}

TEST(HostileData, ImpossibleDatesAndNumbersAreShown) {
  UserRecord extreme = test::Player("Extreme");
  extreme.LastDate = "13-45-2026";
  extreme.MinutesRan = -32768;
  extreme.MovesLeft = 32767;
  extreme.Points = 2147483647;
  // Written as a subtraction because 2147483648 does not fit an int, so the lowest value has no
  // plain literal.
  extreme.Cash = -2147483647 - 1;
  extreme.Level = -32768;
  UserRecord garbage = test::Player("Garbage");
  // An escape sequence that clears a terminal, then bell and backspace: control bytes where a date
  // should stand.
  garbage.LastDate = "\x1b[2J\x07\x08?-?!!";
  std::string noise(115, '\xFF');
  // The length 2 is given because the string would otherwise end at the zero byte. Low byte first,
  // the two bytes make the number 1.
  noise.replace(0, 2, std::string("\x01\x00", 2));  // in use, every other byte 255
  TestMachine tm;
  tm.WriteFile("Trov.Log", test::LogOf({extreme, garbage}) + noise);
  int log = OpenUserLog(tm.files);
  for (std::int64_t record = 1; record <= 3; ++record) {
    SCOPED_TRACE(record);
    std::int64_t shown = record;
    EXPECT_EQ(test::FailureCode([&] { ShowUserStatus(tm.cx, log, shown); }), 0);
    EXPECT_EQ(shown, record);
  }
}

// A month above 12 counts as all twelve months gone by: day 5 of "month 13"
// is day 5 of the next year.
TEST(HostileData, AMonthAboveTwelveCountsTheWholeYear) {
  EXPECT_EQ(DaysBetween("13-05-2026", "01-05-2027"), 0);
  // Month 99 gives the same 0 as month 13: months past twelve add nothing more.
  EXPECT_EQ(DaysBetween("99-05-2026", "01-05-2027"), 0);
}

TEST(HostileData, DeletingALetterToAUserTheLogDoesNotHoldTouchesNoRecord) {
  // The log has records 1 and 2, so 0 and -655 lie below it and 5 beyond its end.
  for (int to_user : {0, -655, 5}) {
    SCOPED_TRACE(to_user);
    TestMachine tm;
    std::string log = test::LogOf({test::Player("SYSOP"), test::Player("Marla")});
    tm.WriteFile("Trov.Log", log);
    tm.WriteFile("MailCntl.dat", test::IndexBytes(1, 1, 2, to_user, 1));
    tm.WriteFile("Mail.dat", test::LetterLines(1));
    tm.keyboard.Type("d");
    EXPECT_EQ(test::FailureCode([&] { ReadAllMail(tm.cx); }), 0);
    // Comparing the whole file also catches growth, as a write to record 5 would lengthen it.
    EXPECT_EQ(tm.ReadFile("Trov.Log"), log);
    // Only the first value differs from what was written: the slot is freed although its addressee
    // is missing.
    EXPECT_EQ(tm.ReadFile("MailCntl.dat"), test::IndexBytes(0, 1, 2, to_user, 1));
  }
}

}  // namespace
}  // namespace trov

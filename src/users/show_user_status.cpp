#include "users/show_user_status.h"

#include <string>
#include <string_view>

#include "console/number_text.h"
#include "data/day_number.h"
#include "data/record_bytes.h"
#include "data/user_log.h"

namespace trov {
namespace {

constexpr char kDownArrow = '\x19';

// The record shown and its place among the players.
struct Placing {
  std::int64_t players = 0;
  std::int64_t record = 0;  // the first player at or after the record asked for, else the first
  std::int64_t position = 0;
};

// One pass over the Status words settles what a search record by record,
// counting the whole log again at every free record it passes, would find.
Placing PlaceNextPlayer(Files& files, int log_file, std::int64_t record_count,
                        std::int64_t asked_for) {
  Placing placing;
  std::int64_t first_player = 0;
  WalkStatus(files, log_file, 1, record_count, [&](std::int64_t record, std::int16_t status) {
    if (status != 1) return true;
    ++placing.players;
    if (first_player == 0) first_player = record;
    if (placing.record == 0 && record >= asked_for) {
      placing.record = record;
      placing.position = placing.players;
    }
    return true;
  });
  if (placing.record == 0 && first_player != 0) {
    placing.record = first_player;  // past the last player the search wraps to record 1
    placing.position = 1;
  }
  return placing;
}

const char* YesNo(std::int16_t flag) { return flag == 0 ? "No" : "Yes"; }

// " 10000 00000 00000 00001": each group of five switches after a blank.
std::string SwitchGroups(const std::string& inventory) {
  std::string text;
  for (size_t group = 0; group < 4; ++group) text += " " + inventory.substr(group * 5, 5);
  return text;
}

void Draw(Context& cx, const UserRecord& user, std::int64_t record, const Placing& placing) {
  Screen& screen = cx.machine.screen;
  float days = DaysBetween(user.LastDate, cx.machine.clock.Date());
  screen.Clear();
  screen.PrintLineAt(1, 20, "Sysop's Review of User's Trov Status");
  screen.PrintLineAt(2, 30,
                     "User" + NumberText(placing.position) + " of" + NumberText(placing.players) +
                         " on" + NumberText(days) + " ago!  ");

  std::string teleport =
      user.TeleportLevel == 0 ? std::string("No") : "Yes => level" + NumberText(user.TeleportLevel);
  const std::string values[] = {
      "     Game Data Base:" + std::string(" Game") + Digits(record) + ".DAT",
      "   User Name/Handle: " + TrimRight(user.UserName),
      "Last Date Trov Used: " + user.LastDate,
      "   Time of day Used: " + user.LastTime,
      "   Minutes Trov Ran:" + NumberText(user.MinutesRan),
      "Moves not taken yet:" + NumberText(user.MovesLeft),
      "      Points Earned:" + NumberText(user.Points),
      "       Current Cash:" + NumberText(user.Cash),
      "Teleport Next Visit: " + teleport,
      "       Mail Waiting: " + std::string(YesNo(user.MailWaiting)),
      "            Cloaked: " + std::string(YesNo(user.Cloaked)),
  };
  int row = 3;
  for (const std::string& line : values) screen.PrintLineAt(row++, 2, line);

  screen.PrintLineAt(
      15, 1, std::string(1, kDownArrow) + " User Inventory Switches " + std::string(1, kDownArrow));
  screen.PrintLineAt(16, 2, SwitchGroups(user.Inventory));
  screen.PrintLineAt(17, 2, "  W's   H's   O's   V's");
  screen.PrintLineAt(
      19, 2, std::string("   Current Location: ") + (user.InRoom == 0 ? "On Path" : "In Room"));
  // The trailing blanks wipe what a longer earlier value left on the line.
  screen.PrintLineAt(20, 2, "      in Trov Level:" + NumberText(user.Level) + "  ");
  screen.PrintLineAt(21, 2, "             at Row:" + NumberText(user.Row) + "   ");
  screen.PrintLineAt(22, 2, "          at Column:" + NumberText(user.Column) + "    ");
}

}  // namespace

void ShowUserStatus(Context& cx, int log_file, std::int64_t& current_user) {
  Files& files = cx.machine.files;
  std::int64_t record_count = RecordCount(files, log_file);
  if (current_user > record_count) current_user = 1;
  Placing placing = PlaceNextPlayer(files, log_file, record_count, current_user);
  if (placing.players < 1) {
    current_user = 0;
    return;
  }
  // A record number below 1 fails its read, as it always has.
  if (current_user < 1) ReadUser(files, log_file, current_user);
  current_user = placing.record;
  Draw(cx, ReadUser(files, log_file, current_user), current_user, placing);
}

}  // namespace trov

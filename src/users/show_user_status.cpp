#include "users/show_user_status.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "data/day_number.h"
#include "data/record_bytes.h"
#include "data/user_log.h"
#include "platform/signals.h"
#include "console/number_text.h"

namespace trov {
namespace {

constexpr char kDownArrow = '\x19';

struct Placing {
  std::int64_t players = 0;
  std::int64_t position = 0;  // 0 while `record` is not in use
};

Placing CountPlayers(Files& files, int log_file, std::int64_t record_count, std::int64_t record) {
  // The log is read in blocks, and only the Status word of each record looked at.
  constexpr std::int64_t kBlock = 512;
  Placing placing;
  for (std::int64_t first = 1; first <= record_count; first += kBlock) {
    ThrowIfSignalled();  // a huge log must not hold a signal up
    std::int64_t count = std::min(kBlock, record_count - first + 1);
    std::string block = files.GetRecords(log_file, first, count);
    for (std::int64_t k = 0; k < count; ++k) {
      std::string_view bytes(block.data() + k * kUserRecordLength, kUserRecordLength);
      if (ReadInt16(bytes, 0) != 1) continue;
      ++placing.players;
      if (first + k == record) placing.position = placing.players;
    }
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
  Screen& screen = cx.m.screen;
  float days = DaysBetween(user.LastDate, cx.m.clock.Date());
  screen.Clear();
  screen.PrintLineAt(1, 20, "Sysop's Review of User's Trov Status");
  screen.PrintLineAt(2, 30,
          "User" + NumberText(placing.position) + " of" + NumberText(placing.players) + " on" +
              NumberText(days) + " ago!  ");

  std::string teleport = user.TeleportLevel == 0
                             ? std::string("No")
                             : "Yes => level" + NumberText(user.TeleportLevel);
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

  screen.PrintLineAt(15, 1,
          std::string(1, kDownArrow) + " User Inventory Switches " + std::string(1, kDownArrow));
  screen.PrintLineAt(16, 2, SwitchGroups(user.Inventory));
  screen.PrintLineAt(17, 2, "  W's   H's   O's   V's");
  screen.PrintLineAt(19, 2,
          std::string("   Current Location: ") + (user.InRoom == 0 ? "On Path" : "In Room"));
  // The trailing blanks wipe what a longer earlier value left on the line.
  screen.PrintLineAt(20, 2, "      in Trov Level:" + NumberText(user.Level) + "  ");
  screen.PrintLineAt(21, 2, "             at Row:" + NumberText(user.Row) + "   ");
  screen.PrintLineAt(22, 2, "          at Column:" + NumberText(user.Column) + "    ");
}

}  // namespace

void ShowUserStatus(Context& cx, int log_file, std::int64_t& current_user) {
  Files& files = cx.m.files;
  while (true) {
    // The search for the next player may walk a whole sparse log.
    ThrowIfSignalled();
    std::int64_t record_count = RecordCount(files, log_file);
    if (current_user > record_count) current_user = 1;
    Placing placing = CountPlayers(files, log_file, record_count, current_user);
    if (placing.players < 1) {
      current_user = 0;
      return;
    }
    UserRecord user = ReadUser(files, log_file, current_user);
    if (user.Status == 1) {
      Draw(cx, user, current_user, placing);
      return;
    }
    ++current_user;
    if (current_user > record_count) current_user = 1;
  }
}

}  // namespace trov

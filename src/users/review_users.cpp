/*
 * Runs the sysop's loop over the player records of the user log. Each turn shows a record, reads
 * one option and passes the record number to the code for that option. The number is shared by
 * reference with the status screen, the two steps and the editor, so each of these can move it,
 * and the status screen sets it to 0 when no player is left, which ends the loop. One file number
 * stays open for the whole loop and is closed after it.
 */
#include "users/review_users.h"

#include <cstdint>
#include <string>

#include "console/console.h"
#include "data/user_log.h"
#include "levels/move_player_in_level.h"
#include "levels/show_player_view.h"
#include "levels/view_level.h"
#include "mail/read_mail.h"
#include "mail/send_mail.h"
#include "users/edit_status.h"
#include "users/show_user_status.h"
#include "users/teleport_user.h"
#include "users/zap_user.h"

namespace trov {
namespace {

struct MenuLine {
  int row;
  const char* text;
};

constexpr int kMenuColumn = 40;

// Text only: the keys are matched through kLetterCodes, so a new option needs an entry in both
// tables and a value in ReviewChoice.
constexpr MenuLine kMenu[] = {
    {5, "Q) Quit to Main Menu"},    {6, "L) Display Last User"},  {7, "N) Display Next User"},
    {9, "E) Edit User Status"},     {10, "R) Read User Mail"},    {11, "S) Send User Mail (Sysop)"},
    {13, "D) Display User's Trov"}, {14, "M) Move User in Trov"}, {15, "T) Teleport to New Trov"},
    {17, "Z) Zap/Delete User!"},
};

// Each letter stands for its choice code.
struct LetterCode {
  char letter;
  char code;
};

// The codes are the digits of the ReviewChoice values and must stay in step with them: S gives
// '9', which is kSendMail.
constexpr LetterCode kLetterCodes[] = {{'S', '9'}, {'R', '5'}, {'Q', '0'}, {'M', '8'}, {'T', '4'},
                                       {'D', '6'}, {'E', '3'}, {'L', '1'}, {'N', '2'}, {'Z', '7'}};

void ShowMissingLog(Context& cx) {
  Screen& screen = cx.machine.screen;
  screen.PrintLineAt(8, 10, "I tried; but was unable to locate the file => \"Trov.Log\"");
  screen.PrintLineAt(10, 10, "But not to worry .......... The Trov program will create one");
  screen.PrintLineAt(12, 10, "                            the first time the door is executed!");
  HitAnyKey(cx, 14, 22);
}

// Goes by number alone, in use or not: with 12 records, 4 becomes 5, and 12 becomes 13 and then 1.
void StepForward(std::int64_t record_count, std::int64_t& current_user) {
  ++current_user;
  // ShowUserStatus goes on from here to the next record in use.
  if (current_user > record_count) current_user = 1;
}

void DisplayTrov(Context& cx, int log_file, const std::int64_t current_user) {
  ShowPlayerView(cx, log_file, current_user);
  UserRecord user = ReadUser(cx.machine.files, log_file, current_user);
  ViewLevel(cx, static_cast<float>(user.Level));
}

}  // namespace

// With players in records 2, 5 and 9, a step from 5 finds 2. From 2 the search starts at 1, below
// its lower bound, finds nothing and goes on from the end of the log to 9.
void StepBack(Files& files, int log_file, std::int64_t& current_user) {
  if (std::int64_t below = PreviousPlayer(files, log_file, current_user - 1, 2)) {
    current_user = below;
    return;
  }
  std::int64_t last = PreviousPlayer(files, log_file, RecordCount(files, log_file), 2);
  current_user = last != 0 ? last : 1;
}

ReviewChoice ReviewMenu(Context& cx) {
  Screen& screen = cx.machine.screen;
  screen.Locate(3, kMenuColumn);
  screen.PrintLine("=> Review Options <=");
  for (const MenuLine& line : kMenu) {
    screen.Locate(line.row, kMenuColumn);
    screen.PrintLine(line.text);
  }
  screen.PrintAt(19, 43, "Your Choice # is => ? ");
  while (true) {
    std::string key = UpperKey(WaitKey(cx));
    for (const LetterCode& lc : kLetterCodes) {
      // An extended key has two bytes, so the size test keeps it from matching. An 'e' arrives
      // here as 'E' and leaves as '3'.
      if (key.size() == 1 && key[0] == lc.letter) {
        key[0] = lc.code;
        break;
      }
    }
    // A digit is taken as the code itself: 3 is E.
    if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') {
      return static_cast<ReviewChoice>(key[0] - '0');
    }
  }
}

void ReviewUsers(Context& cx) {
  Files& files = cx.machine.files;
  cx.machine.screen.Clear();
  // A log of no bytes also counts as missing.
  if (FileExists(cx, kUserLogName) == 0) {
    ShowMissingLog(cx);
    return;
  }
  int log_file = OpenUserLog(files);
  std::int64_t record_count = RecordCount(files, log_file);
  std::int64_t current_user = cx.state.SysopNumber;
  while (true) {
    ShowUserStatus(cx, log_file, current_user);
    if (current_user == 0) break;
    ReviewChoice choice = ReviewMenu(cx);
    if (choice == ReviewChoice::kQuit) break;
    switch (choice) {
      case ReviewChoice::kLastUser:
        StepBack(files, log_file, current_user);
        break;
      case ReviewChoice::kNextUser:
        StepForward(record_count, current_user);
        break;
      case ReviewChoice::kEditStatus:
        EditStatus(cx, log_file, current_user);
        break;
      case ReviewChoice::kTeleport:
        TeleportUser(cx, log_file, current_user);
        break;
      case ReviewChoice::kDisplayTrov:
        DisplayTrov(cx, log_file, current_user);
        break;
      case ReviewChoice::kMoveInTrov:
        MovePlayerInLevel(cx, log_file, current_user);
        break;
      case ReviewChoice::kReadMail:
        ReadUserMail(cx, log_file, current_user);
        break;
      case ReviewChoice::kZap:
        // After a zap the number still names the freed slot; the next ShowUserStatus moves on to a
        // record in use.
        ZapUser(cx, log_file, current_user);
        break;
      case ReviewChoice::kSendMail:
        SendMailToUser(cx, log_file, current_user);
        break;
      case ReviewChoice::kQuit:
        break;
    }
  }
  files.Close(log_file);
}

}  // namespace trov

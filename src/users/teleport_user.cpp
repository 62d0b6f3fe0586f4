/*
 * Moves a player to the landing square of another level, once the sysop has pressed Y and typed
 * the level. A refusal, a missing level file or a number too large for its field ends the order
 * before anything is written. The level file is opened twice, first for the landing square and
 * later for the grid from which the player's memory file is rebuilt. The user record, read at the
 * start and changed in memory, is written last.
 */
#include "users/teleport_user.h"

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/line_input.h"
#include "console/number_text.h"
#include "data/day_number.h"
#include "data/level_file.h"
#include "data/memory_file.h"
#include "data/record_bytes.h"
#include "data/user_log.h"
#include "platform/failure.h"
#include "users/seen_map.h"

namespace trov {
namespace {

// The level file's record that holds the landing row and column as text.
constexpr int kLandingRecord = 2;

// Asks the question; true when the sysop answers Y.
bool OrderConfirmed(Context& cx, const std::string& name) {
  Screen& screen = cx.machine.screen;
  screen.Clear();
  screen.PrintLineAt(4, 3, "Thaddo here Captain!");
  screen.PrintLineAt(6, 8, "Reguarding your teleport order for: " + name);
  screen.PrintLineAt(8, 8, "Do you realize that the transporter is only working one way.");
  screen.PrintLineAt(9, 8, "If I teleport anyone to another part of the planet Trov.  I");
  screen.PrintLineAt(10, 8, "can't bring them back!  Should I teleport as Ordered Sir?");
  screen.PrintLineAt(12, 8, "                Vorne Responds Y/N =>");
  std::string key = UpperKey(WaitKey(cx));
  // Wiped only after the key has come, since the prompt must stand during the wait; both answers
  // go on from row 16.
  screen.PrintLineAt(12, 8, std::string(41, ' '));
  screen.PrintLineAt(14, 3, "Vorne here Thaddo!");
  return key == "Y";
}

void CancelOrder(Context& cx) {
  Screen& screen = cx.machine.screen;
  screen.PrintLineAt(16, 8, "Good point Thaddo; cancell my teleport order and get");
  screen.PrintLineAt(17, 8, "someone in engineering working on the transporter!");
  screen.PrintLineAt(19, 38, "Vorne Out!");
  HitAnyKey(cx, 23, 23);
}

// Returns the number as typed, without a check; TeleportUser decides whether such a level exists.
float AskTargetLevel(Context& cx) {
  Screen& screen = cx.machine.screen;
  screen.PrintLineAt(16, 8, "I want that turkey off my ship now Thaddo!  If he's");
  screen.PrintLineAt(17, 8, "got any luck left maybe he will learn to survive on");
  screen.PrintAt(18, 8, "the planet Trov.  Send him down to level => ");
  float level = InputNumber(cx);
  screen.PrintLineAt(20, 38, "Vorne Out!");
  HitAnyKey(cx, 23, 23);
  return level;
}

void ReportMissingLevel(Context& cx, const std::string& file_name) {
  Screen& screen = cx.machine.screen;
  screen.PrintLineAt(6, 3, "Thaddo here again captain");
  screen.PrintLineAt(8, 8, "I was unable to carry out your orders as that level of");
  screen.PrintLineAt(9, 8, "the trov has not been constructed yet!  Standing by for");
  screen.PrintLineAt(10, 8, "further instructions from the bridge.");
  screen.PrintLineAt(12, 18, "Missing file => " + file_name);
  screen.PrintLineAt(14, 38, "Thaddo Out!");
  HitAnyKey(cx, 23, 23);
}

// Kept as text because ShowCoordinates prints it as it stands; TeleportUser turns it into numbers
// afterwards.
struct Landing {
  std::string row_text;
  std::string column_text;
};

// Closes the file before returning, so that ReadGrid can open the same level again under a free
// number.
Landing ReadLanding(Files& files, const std::string& file_name) {
  int level_file = files.FreeFile();
  OpenLevelFile(files, level_file, file_name);
  LevelHeaderRecord header = DecodeLevelHeader(files.Get(level_file, kLandingRecord));
  files.Close(level_file);
  return {Trim(header.RowText), Trim(header.ColumnText)};
}

LevelGrid ReadGrid(Files& files, const std::string& file_name) {
  int level_file = files.FreeFile();
  OpenLevelFile(files, level_file, file_name);
  LevelGrid grid = ReadLevelGrid(files, level_file);
  files.Close(level_file);
  return grid;
}

// Does not wait for a key: the screen stays up during the writes, until the HitAnyKey at the end
// of TeleportUser.
void ShowCoordinates(Context& cx, const std::string& name, const std::string& file_name,
                     const std::string& level_text, const Landing& landing) {
  Screen& screen = cx.machine.screen;
  screen.PrintLineAt(6, 3, "Ok Gentlemen, you heard the Captains orders!");
  screen.PrintLineAt(8, 8, "Standby to Teleport " + name + " on my command.");
  screen.PrintLineAt(9, 8, "Set your transporter coordinates as follows:");
  screen.PrintLineAt(11, 13, "Planet Region: " + file_name);
  screen.PrintLineAt(12, 13, "        Level: " + level_text);
  screen.PrintAt(13, 13, "          Row: " + landing.row_text);
  screen.PrintLineAt(14, 13, "       Column: " + landing.column_text);
  screen.PrintLineAt(16, 28, "Beam On!");
}

}  // namespace

void TeleportUser(Context& cx, int log_file, const std::int64_t current_user) {
  Files& files = cx.machine.files;
  UserRecord user = ReadUser(files, log_file, current_user);
  std::string name = TrimRight(user.UserName);
  if (!OrderConfirmed(cx, name)) {
    CancelOrder(cx);
    return;
  }
  float level = AskTargetLevel(cx);

  cx.machine.screen.Clear();
  // Only whole levels name level files: a level typed with a fraction is
  // reported missing without asking the file layer, which would refuse a
  // name such as Trov2.5.dat.
  std::string file_name = LevelFileName(level, LevelNameForm::kTeleport);
  if (!LevelHasFileName(level) || FileExists(cx, file_name) == 0) {
    ReportMissingLevel(cx, file_name);
    return;
  }
  Landing landing = ReadLanding(files, file_name);
  // One text serves both the screen and the record: level 5 becomes "5" here, is printed so, and
  // is turned back into 5 for the Level field.
  std::string level_text = Trim(NumberText(level));
  ShowCoordinates(cx, name, file_name, level_text, landing);

  // A value beyond a 16-bit field is Overflow here, before anything is written.
  std::int16_t new_level = CheckedInt16(NumericValue(level_text));
  std::int16_t row = CheckedInt16(HeaderNumber(landing.row_text));
  std::int16_t column = CheckedInt16(HeaderNumber(landing.column_text));
  // The same value that a Yes to the edit menu's cloak question stores.
  user.Cloaked = 1;
  user.LevelWord = {0, 0, 0};
  // Drops a teleport still set for the next visit; the status screen shows 0 as "No".
  user.TeleportLevel = 0;
  user.Level = new_level;
  user.Row = row;
  user.Column = column;
  user.InRoom = 1;

  // The memory file first, whole: a stop between the two writes leaves the
  // player on the old level knowing the new one, never on the new level with
  // the old level's memory.
  LevelGrid grid = ReadGrid(files, file_name);
  // The file gets the level's grid and a fresh map of what the player has seen. For a landing at
  // row 10, column 20, that map shows rows 9 to 11 and columns 18 to 22 inside the frame, as far
  // as they lie on the grid.
  ReplaceMemoryLayers(files, MemoryFileName(current_user, MemoryNameForm::kTeleport), grid,
                      LandingSeenMap(grid, Spot{row, column}));
  WriteUser(files, log_file, current_user, user);
  HitAnyKey(cx, 23, 15);
}

}  // namespace trov

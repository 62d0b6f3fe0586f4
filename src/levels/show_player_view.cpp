/*
 * Shows a level as one player remembers it. The player's record gives the level, the square and
 * the inventory, while the map comes from a memory file named after the user number. The map rows
 * are printed first, then the player's mark over them and the list of items beside them, and the
 * screen stays until a key is hit. A player without a memory file gets a notice instead.
 */
#include "levels/show_player_view.h"

#include <string>

#include "console/console.h"
#include "console/number_text.h"
#include "data/item_names.h"
#include "data/level_file.h"
#include "data/memory_file.h"
#include "data/record_bytes.h"
#include "data/user_log.h"
#include "levels/level_panel.h"

namespace trov {
namespace {

constexpr char kQuote = '"';
constexpr int kFirstMapRow = 2, kLastMapRow = 21;
constexpr int kFirstItemRow = 6;
constexpr char kNothingCarried[] = "00000000000000000000";

void ShowMissingFile(Context& cx, const std::string& name) {
  Screen& screen = cx.machine.screen;
  screen.PrintAt(5, 20, "There is no Trov data file for user " + name);
  screen.PrintAt(7, 20, "It will be created next time he/she logs on .... ");
  HitAnyKey(cx, 9, 25);
}

void ShowTitle(Context& cx, const std::string& name) {
  int half = static_cast<int>(name.size()) / 2;
  // The title starts half the name's length left of column 27: ten letters start it in column 22.
  // From 54 letters on the start would fall below column 1, so it is held there.
  if (27 - half < 1) half = 26;
  cx.machine.screen.PrintAt(23, 27 - half, std::string("\" ") + name + "'s View of Trov \"");
}

void ShowInventory(Context& cx, const std::string& inventory) {
  Screen& screen = cx.machine.screen;
  screen.PrintAt(4, kPanelColumn, "Inventory");
  if (inventory == kNothingCarried) {
    screen.PrintAt(kFirstItemRow, kPanelColumn, "  Empty");
    return;
  }
  int row = kFirstItemRow;
  // Position n of the string belongs to ItemNames[n], and the shorter of the two ends the loop.
  // Names fill the rows without gaps: if only the fifth digit is 1, the fifth name stands on row
  // 6.
  for (size_t n = 0; n < ItemNames.size() && n < inventory.size(); ++n) {
    if (inventory[n] != '1') continue;
    // No line ends: twenty items reach row 25, where a line end would scroll
    // the screen. The cursor stays after the last name until the prompt.
    screen.PrintAt(row++, kPanelColumn, ItemNames[n]);
  }
}

}  // namespace

void ShowPlayerView(Context& cx, int log_file, const std::int64_t current_user) {
  Screen& screen = cx.machine.screen;
  Files& files = cx.machine.files;
  UserRecord user = ReadUser(files, log_file, current_user);
  std::string name = TrimRight(user.UserName);
  screen.Clear();
  std::string file_name = MemoryFileName(current_user, MemoryNameForm::kPlayerView);
  if (FileExists(cx, file_name) == 0) {
    ShowMissingFile(cx, name);
    return;
  }

  int memory_file = OpenMemoryFile(files, file_name);
  screen.PrintAt(1, 2, "Trov Level " + NumberText(static_cast<int>(user.Level)));
  screen.PrintAt(1, 48, "File = " + std::string(1, kQuote) + file_name + kQuote);
  ShowTitle(cx, name);
  for (int row = kFirstMapRow; row <= kLastMapRow; ++row) {
    // Map row 1 would be record kSeenMapFirstRecord, so row 2 is the record after it, printed on
    // screen row 3.
    screen.PrintAt(row + 1, 1, ReadMemoryCells(files, memory_file, kSeenMapFirstRecord - 1 + row));
  }
  files.Close(memory_file);

  // A damaged record can put the player off the screen: then there is no mark.
  if (user.Row + 1 >= 1 && user.Row + 1 <= Screen::kRows && user.Column >= 1 &&
      user.Column <= Screen::kColumns) {
    // Has to follow the map rows, which would otherwise overwrite the mark.
    screen.PrintAt(user.Row + 1, user.Column, std::string(1, kSmiley));
  }
  ShowInventory(cx, user.Inventory);
  HitAnyKey(cx, 25, 22);
}

}  // namespace trov

/*
 * Shows the main menu and turns one keypress into a choice. kMenu ties each key to its screen
 * line, the title echoed afterwards and its enum value; DrawMenu and FindEntry both work from it,
 * so the keys shown and the keys accepted come from the same entries.
 */
#include "shell/menu_logic.h"

#include <string>

#include "console/console.h"

namespace trov {
namespace {

struct MenuEntry {
  char key;
  const char* line;
  const char* title;
  MainMenuChoice choice;
};

// In the order the lines stand on the screen, which is not the order of the
// choice numbers.
constexpr MenuEntry kMenu[] = {
    {'Q', "Q) Quit .......... Terminate execution of utility program.", "Quit",
     MainMenuChoice::kQuit},
    {'C', "C) Convert ....... Plotwix file into level of Trov Dungon.", "Convert Plotwix File(s)",
     MainMenuChoice::kConvert},
    {'U', "U) User .......... View/Edit User(s) Status/Location.", "User Log/Location",
     MainMenuChoice::kUserReview},
    {'P', "P) Purge ......... Delete User(s) idle for ?, (You Input), days.", "Zap Idle User(s)",
     MainMenuChoice::kPurge},
    {'V', "V) View .......... Any level of the Trov.", "View Trov Level",
     MainMenuChoice::kViewLevel},
    {'M', "M) Make .......... A Trov Printable File.", "Make Print File",
     MainMenuChoice::kPrintLevels},
    {'R', "R) Read .......... Mail to/from Trov Users.", "Read Trov Mail",
     MainMenuChoice::kReadAllMail},
    {'S', "S) Send .......... Mail, (Sysop), to All Trov Users.", "Send Sysop Mail",
     MainMenuChoice::kSendToAll},
    {'D', "D) Trov.CFG ...... Review Current Trov Configuration.", "Review Configuration File",
     MainMenuChoice::kShowConfiguration},
};

// The table holds capitals, so the key has to come in upper case; MenuLogic passes it through
// UpperKey first. Null means no match, for an empty key too, and keeps MenuLogic waiting.
const MenuEntry* FindEntry(const std::string& key) {
  if (key.size() != 1) return nullptr;  // extended keys carry a scan code, not a letter
  for (const MenuEntry& entry : kMenu) {
    if (entry.key == key[0]) return &entry;
  }
  return nullptr;
}

void DrawMenu(Screen& screen) {
  screen.Clear();
  screen.PrintAt(1, 2, "TrovUtil.EXE");
  screen.PrintAt(1, 28, "Trov Sysop's Utility");
  screen.PrintAt(1, 68, "Release 5.0");
  screen.PrintAt(3, 29, "M A I N   M E N U");
  int row = 4;
  int column = 10;
  for (const MenuEntry& entry : kMenu) {
    // The first entry moves from row 4 to 5 and the later ones go down by 2, so the nine lines
    // stand on rows 5, 7, 9 and so on to 21. The prompt below then lands on row 24, column 25.
    row += row == 4 ? 1 : 2;
    screen.Locate(row, column);
    screen.Print(entry.line);
  }
  screen.Locate(row + 3, column + 15);
  screen.Print("Input Your Choice => ");
}

}  // namespace

MainMenuChoice MenuLogic(Context& cx) {
  Announce(cx, "TrovUtil", "MenuLogic Sub", 0);
  Screen& screen = cx.machine.screen;
  DrawMenu(screen);
  const MenuEntry* chosen = nullptr;
  while (chosen == nullptr) chosen = FindEntry(UpperKey(WaitKey(cx)));
  screen.PrintLine(chosen->title);
  Delay(cx, 1);
  // 'P' stores 7, the enum's number, though Purge is the fourth line on the screen.
  cx.state.MenuChoice = static_cast<int>(chosen->choice);
  return chosen->choice;
}

}  // namespace trov

#include "users/edit_status.h"

#include <cmath>
#include <string>

#include "console/console.h"
#include "console/line_input.h"
#include "data/user_log.h"
#include "platform/failure.h"
#include "users/edit_inventory.h"
#include "users/show_user_status.h"

namespace trov {
namespace {

constexpr int kMenuColumn = 30;

struct MenuLine {
  int row;
  const char* text;
};

constexpr MenuLine kMenu[] = {
    {7, "<====== A) Edit .... Range 0 < ? > 1000"},
    {8, "<====== B) Edit .... Range 0 < ? > 1000"},
    {9, "<====== C) Edit .... Range 1 < ? > 1,000,000"},
    {10, "<====== D) Edit .... Range 0 < ? > 1,000,000"},
    {13, "<====== E) Edit .... Range N < ? > Y"},
    {16, "<====== F) Edit .... Range 0 < ? > 1"},
    {18, "        Q) Quit Editing User Log"},
};

// A number typed for A to D: where it is asked and the values it may take
// before rounding.
struct NumberField {
  int row;
  const char* prompt;
  double lowest;
  double highest;
};

constexpr NumberField kMinutes = {7, "..... New Value for Time on => ", 0, 999};
constexpr NumberField kMoves = {8, "..... New Value for Turns => ", 0, 999};
constexpr NumberField kPoints = {9, "..... New Value for Points => ", 1, 1000000};
constexpr NumberField kCash = {10, "..... New Value for Cash => ", 0, 1000000};

void DrawMenu(Screen& screen) {
  screen.Locate(5, 40);
  screen.PrintLine(" < Edit Menu >");
  for (const MenuLine& line : kMenu) {
    screen.Locate(line.row, kMenuColumn);
    screen.PrintLine(line.text);
  }
  screen.Locate(20, kMenuColumn);
  screen.Print("           Your Choice is? => ");
}

// Columns 30 to 74 of rows 2 to 20, status values included.
void ClearMenu(Screen& screen) {
  for (int row = 2; row <= 20; ++row) {
    screen.Locate(row, kMenuColumn);
    screen.PrintLine(std::string(45, ' '));
  }
}

// The menu key, upper case: A to F or Q.
char MenuKey(Context& cx) {
  while (true) {
    std::string key = UpperKey(WaitKey(cx));
    if (key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'F') || key[0] == 'Q')) return key[0];
  }
}

// Asks for the field's new value; true when, before rounding, it lies in range.
bool AskNumber(Context& cx, const NumberField& field, double& value) {
  cx.machine.screen.Locate(field.row, kMenuColumn);
  cx.machine.screen.Print(field.prompt);
  value = InputNumber(cx);
  return value >= field.lowest && value <= field.highest;
}

void SetCash(UserRecord& user, double new_cash) {
  // Raising the cash earns points by as much; lowering it leaves them.
  if (new_cash > user.Cash) {
    user.Points = CheckedInt32(std::fabs(user.Points + (new_cash - user.Cash)));
  }
  user.Cash = CheckedInt32(new_cash);
}

std::int16_t AskCloaked(Context& cx) {
  cx.machine.screen.Locate(13, kMenuColumn);
  cx.machine.screen.Print("..... Cloaked <Yes/No> ? ");
  while (true) {
    std::string key = UpperKey(WaitKey(cx));
    if (key == "Y") return 1;
    if (key == "N") return 0;
  }
}

}  // namespace

void EditStatus(Context& cx, int log_file, std::int64_t& current_user) {
  Files& files = cx.machine.files;
  Screen& screen = cx.machine.screen;
  while (true) {
    ShowUserStatus(cx, log_file, current_user);
    if (current_user == 0) return;
    UserRecord user = ReadUser(files, log_file, current_user);
    DrawMenu(screen);
    char key = MenuKey(cx);
    if (key == 'Q') {
      screen.PrintLine("Quit Edit");
      Delay(cx, 1);
      return;
    }
    ClearMenu(screen);
    double value = 0;
    switch (key) {
      case 'A':
        if (AskNumber(cx, kMinutes, value)) user.MinutesRan = CheckedInt16(value);
        break;
      case 'B':
        if (AskNumber(cx, kMoves, value)) user.MovesLeft = CheckedInt16(value);
        break;
      case 'C':
        if (AskNumber(cx, kPoints, value)) user.Points = CheckedInt32(value);
        break;
      case 'D':
        if (AskNumber(cx, kCash, value)) SetCash(user, value);
        break;
      case 'E':
        user.Cloaked = AskCloaked(cx);
        break;
      case 'F':
        // The inventory editor writes the record itself.
        EditInventory(cx, log_file, current_user);
        continue;
    }
    // Written back even when the number was refused.
    WriteUser(files, log_file, current_user, user);
  }
}

}  // namespace trov

/*
 * Lets the sysop change which items a player carries, one answer at a time. EditInventory reads
 * the record, draws the list, applies the answer to the 20 switch characters and writes the record
 * back, until Q. Each change is in the log before the next question, so Q has nothing to save and
 * nothing to undo. The caller opens the log and keeps the handle.
 */
#include "users/edit_inventory.h"

#include <optional>
#include <string>

#include "console/line_input.h"
#include "console/number_text.h"
#include "data/item_names.h"
#include "data/record_bytes.h"
#include "data/user_log.h"

namespace trov {
namespace {

// No item name may be longer than this: the dot count in ItemLine is an unsigned subtraction and
// would wrap round.
constexpr size_t kNameAndDots = 18;
constexpr int kFirstFifteen = 15;

// Any switch but "0" counts as carried; the editor writes "1" and "0".
bool Carried(char switch_char) { return switch_char != '0'; }
// A stray character such as 'X' counts as carried, so it flips to '0', and from then on the switch
// is '0' or '1'.
char Flipped(char switch_char) { return Carried(switch_char) ? '0' : '1'; }

std::string ItemLine(int item, char switch_char) {
  std::string name(ItemNames[static_cast<size_t>(item - 1)]);
  std::string text = item < 10 ? " " : "";
  text += NumberText(item) + ") ";
  text += name + " " + std::string(kNameAndDots - name.size(), '.') + " ";
  text += Carried(switch_char) ? " Yes" : " No ";
  return text;
}

void DrawList(Screen& screen, const UserRecord& user) {
  screen.Clear();
  screen.Locate(1, 15);
  screen.Print("Edit Inventory Main Menu for " + TrimRight(user.UserName));
  screen.Locate(3, 5);
  screen.PrintLine("     <Current Inventory>");
  for (int k = 1; k <= 20; ++k) {
    screen.Locate(3 + k, 5);
    screen.PrintLine(ItemLine(k, user.Inventory[static_cast<size_t>(k - 1)]));
  }
  const char* options[] = {"    => Options <=", " #) Change Status", " F) Flip 1 => 15",
                           " O) ON 1 => 15", " Q) Quit Inv Edit"};
  int row = 6;
  for (const char* line : options) {
    screen.Locate(row++, 40);
    screen.PrintLine(line);
  }
  screen.Locate(12, 40);
  screen.Print("    Your Choice > ");
}

std::string UpperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The item an answer names: digits only, 1 to 20 (leading zeros allowed).
std::optional<int> ItemNumber(const std::string& answer) {
  // "007" gives 7. "200" runs 2, 20, 200 and is refused; the growth test must let 20 through, or
  // "200" would stop at 20 and pass as an item. An empty answer leaves 0, also refused.
  int value = 0;
  for (char c : answer) {
    if (c < '0' || c > '9') return std::nullopt;
    // Past 20 the value is out of range whatever follows; stop it growing.
    if (value <= 20) value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 20) return std::nullopt;
  return value;
}

}  // namespace

void EditInventory(Context& cx, int log_file, const std::int64_t current_user) {
  Files& files = cx.machine.files;
  while (true) {
    // Read afresh on each pass, so the list shows what the log now holds.
    UserRecord user = ReadUser(files, log_file, current_user);
    std::string switches = user.Inventory;
    DrawList(cx.machine.screen, user);
    std::string answer = Trim(UpperCase(InputText(cx)));
    if (answer == "Q") return;
    if (answer == "F") {
      // Flips each switch by itself; items 16 to 20 change only by number.
      for (int k = 0; k < kFirstFifteen; ++k) switches[k] = Flipped(switches[k]);
    } else if (answer == "O") {
      for (int k = 0; k < kFirstFifteen; ++k) switches[k] = '1';
    } else if (std::optional<int> item = ItemNumber(answer)) {
      switches[static_cast<size_t>(*item - 1)] = Flipped(switches[static_cast<size_t>(*item - 1)]);
    } else {
      // An unknown answer redraws the list without a write.
      continue;
    }
    user.Inventory = switches;
    WriteUser(files, log_file, current_user, user);
  }
}

}  // namespace trov

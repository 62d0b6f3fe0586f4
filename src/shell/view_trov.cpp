/*
 * Shows the configuration file on one screen, each line with its number, its value and a
 * description. ViewTrov reads the lines and places them, DisplayLine lays out one of them, and
 * Description picks the wording from the line's number and trimmed value. A missing file ends in a
 * short message, and a file with too few lines is listed as far as it goes before a warning
 * follows.
 */
#include "shell/view_trov.h"

#include <string>
#include <vector>

#include "console/console.h"
#include "console/number_text.h"
#include "data/config_file.h"
#include "data/record_bytes.h"

namespace trov {
namespace {

// These are code page 437 bytes, not ASCII or UTF-8.
constexpr char kDownArrow = '\x19';
constexpr char kLeftTriangle = '\x11';
constexpr char kHorizontalLine = '\xC4';
// Label, value, two blanks, the triangle and the line are cut to this, then a
// blank and the description follow.
constexpr size_t kLineCut = 50;

// Only an exact "0" reads as off; a blank or mistyped value is shown as on.
const char* OnOff(const std::string& value, const char* off, const char* on) {
  return value == "0" ? off : on;
}

// What line `line` means, chosen by its trimmed value.
std::string Description(int line, const std::string& value) {
  switch (line) {
    case 2:
      if (value == "0") return "Run as Local Game";
      if (value == "1") return "Run as BBS Door";
      return " Garbage!";
    case 3:
      return "Max Idle seconds";
    case 4:
      return "Max Minutes/day";
    case 5:
      if (value == "1") return "Use Com Port # 1";
      if (value == "2") return "Use Com Port # 2";
      return "Port Info, Garbage!";
    case 6:
      return "Sysop's Name/Handle";
    case 7:
      return "Start level in Trov";
    case 8:
      return "Turns allowed each day";
    case 9:
      if (value == "0") return "Music always off";
      if (value == "1") return "Music allowed on";
      return "Music SW, Garbage!";
    case 10:
      return "24 hour Music on time";
    case 11:
      return "24 hour Music off time";
    case 12:
      return OnOff(value, "Local Color OFF", "Local Color ON");
    case 13:
      return OnOff(value, "Local Snoop OFF", "Local Snoop ON");
    case 14:
      return OnOff(value, "Locked Baud OFF", "Locked Baud ON");
    case 15:
      return "Locked Modem Speed";
    default:
      return {};
  }
}

std::string DisplayLine(int line, const std::string& data) {
  std::string text = "Line #" + Digits(line) + ": ";
  if (line < 10) text += ' ';
  text = TrimRight(text + data);
  if (line > 1) {
    text += "  ";
    text += kLeftTriangle;
    text += std::string(60, kHorizontalLine);
    text.resize(kLineCut);
    text += ' ';
  }
  if (data.empty()) return text + "Missing data!";
  return text + Description(line, Trim(data));
}

// The first key wait comes before the clearing, so the partial listing can be read.
void ShowShortFileWarning(Context& cx) {
  Screen& screen = cx.machine.screen;
  HitAnyKey(cx, 0, 0);
  screen.Clear();
  screen.Locate(10, 10);
  screen.Print("Warning ... I was expecting to find more lines in");
  screen.Locate(12, 10);
  screen.Print("            the file than existed!");
  screen.PrintLine();
  HitAnyKey(cx, 14, 20);
}

}  // namespace

void ViewTrov(Context& cx) {
  Announce(cx, "TrovUtil", "ViewTrov Sub", 0);
  Screen& screen = cx.machine.screen;
  if (FileExists(cx, kConfigFileName) == 0) {
    screen.Print("I can not locate the trov configuration file named ");
    screen.PrintLine(kConfigFileName);
    Delay(cx, 1);
    return;
  }
  screen.Clear();
  std::vector<std::string> lines = ReadConfigLines(cx.machine.files);
  screen.Locate(2, 1);
  screen.PrintLine(std::string(" Column #1 ") + kDownArrow);
  screen.Locate(1, 15);
  screen.PrintLine("\"Display of Trov Configuration File " + std::string(kConfigFileName) + "\"");
  int row = 3;
  for (int line = 1; line <= static_cast<int>(lines.size()); ++line) {
    ++row;
    screen.Locate(row, 2);
    screen.PrintLine(DisplayLine(line, ConfigLine(lines, line)));
    if (line % 5 == 0) ++row;  // a blank row after each group of five
  }
  // The warning has key waits of its own, so the closing one is skipped.
  if (static_cast<int>(lines.size()) < kConfigLines) {
    ShowShortFileWarning(cx);
    return;
  }
  screen.PrintLine();
  screen.Print(std::string(20, ' '));
  HitAnyKey(cx, 0, 0);
}

}  // namespace trov

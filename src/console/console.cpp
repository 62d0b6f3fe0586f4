#include "console/console.h"

#include <cmath>

#include "platform/failure.h"

namespace trov {
namespace {

constexpr int kKeyWaitMs = 50;
constexpr int kDelayStepMs = 20;
constexpr std::string_view kHitAnyKey = " < Hit any Key to Continue! > ";

}  // namespace

void PrintBackErase(Context& cx) {
  Screen& screen = cx.machine.screen;
  screen.CursorLeft();
  screen.Put(" ");
  screen.CursorLeft();
}

std::string WaitKey(Context& cx) {
  while (true) {
    std::string key = cx.machine.keyboard.Poll();
    if (!key.empty()) return key;
    ServiceEvents(cx);
    cx.machine.keyboard.WaitForInput(kKeyWaitMs);
  }
}

void HitAnyKey(Context& cx, int row, int col) {
  Screen& screen = cx.machine.screen;
  bool placed = row > 0 && col > 0;
  if (placed) screen.Locate(row, col);
  screen.Print(kHitAnyKey);
  WaitKey(cx);
  if (placed) {
    screen.Locate(row, col);
    screen.Print(std::string(kHitAnyKey.size(), ' '));
  } else {
    for (size_t i = 0; i < kHitAnyKey.size(); ++i) PrintBackErase(cx);
  }
  // What follows may take a while before the next wait shows the screen.
  ShowScreenNow(cx);
}

void Delay(Context& cx, float seconds) {
  float start = cx.machine.clock.SecondsSinceMidnight();
  if (!(seconds > 0)) return;
  while (true) {
    ServiceEvents(cx);
    float now = cx.machine.clock.SecondsSinceMidnight();
    float passed = std::fabs(now - start);
    if (passed >= seconds) return;
    float left_ms = (seconds - passed) * 1000.0f;
    int step = left_ms < kDelayStepMs ? static_cast<int>(std::ceil(left_ms)) : kDelayStepMs;
    cx.machine.clock.Sleep(step < 1 ? 1 : step);
  }
}

int FileExists(Context& cx, std::string_view dos_name, std::source_location where) {
  CallSite site(where);
  Files& files = cx.machine.files;
  // The old test took a file number for its open: with none free it failed.
  files.FreeFile();
  // Read-only, so a file the sysop may only read counts like any other, and
  // nothing is made for a name that names nothing (a link to nothing either).
  std::int64_t length = files.RegularFileLength(dos_name);
  if (length >= 1) return 1;
  // An empty file goes, where the sysop may delete it.
  if (length == 0) files.KillIfAllowed(dos_name);
  return 0;
}

std::string UpperKey(std::string key) {
  if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') key[0] = static_cast<char>(key[0] - 32);
  return key;
}

}  // namespace trov

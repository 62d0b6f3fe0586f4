#pragma once
// A keyboard for tests that look at the screen while a routine waits: every
// poll takes the next step of a script ("" meaning no key this time) and keeps
// a copy of the screen as it was at that poll.

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "platform/screen.h"
#include "support/test_machine.h"

namespace trov::test {

class SteppedKeyboard : public Keyboard {
 public:
  explicit SteppedKeyboard(const Screen& screen) : screen_(screen) {}

  void Idle(int polls = 1) {
    for (int i = 0; i < polls; ++i) steps_.emplace_back();
  }
  void Press(std::string key) { steps_.push_back(std::move(key)); }
  void PressExtended(int scan) { steps_.push_back(ExtendedKey(scan)); }
  void Type(std::string_view text) {
    for (char c : text) steps_.emplace_back(1, c);
  }

  std::string Poll() override {
    seen.push_back(screen_);
    if (steps_.empty()) throw KeysExhausted();
    std::string step = std::move(steps_.front());
    steps_.pop_front();
    return step;
  }
  void WaitForInput(int) override {}

  size_t pending() const { return steps_.size(); }
  // The screen at each poll, the last one first seen by the key that ended the wait.
  std::vector<Screen> seen;

 private:
  const Screen& screen_;
  std::deque<std::string> steps_;
};

// The test machine with the stepped keyboard in place of the scripted one.
struct SteppedRig {
  TestMachine tm;
  SteppedKeyboard keyboard{tm.screen};
  Machine machine{tm.screen, keyboard,   tm.display, tm.clock,
                  tm.files,  tm.speaker, tm.printer, tm.notices};
  Context cx{machine, {}, {}, false};
};

// 25 lines of expected screen text with the given rows filled in.
inline std::string ScreenText(const std::map<int, std::string>& rows) {
  std::string text;
  for (int r = 1; r <= Screen::kRows; ++r) {
    auto it = rows.find(r);
    if (it != rows.end()) text += it->second;
    text += "\n";
  }
  return text;
}

}  // namespace trov::test

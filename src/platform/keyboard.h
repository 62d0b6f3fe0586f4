#pragma once
// Keys as the old keyboard poll gave them: "" when none is waiting, one byte
// for an ordinary key, or byte 0 and the scan code for an extended key.

#include <string>

namespace trov {

namespace scan_code {
inline constexpr int kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77;
inline constexpr int kEnd = 79, kDown = 80, kPageDown = 81, kInsert = 82, kDelete = 83;
inline constexpr int kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPageDown = 118;
inline constexpr int kCtrlHome = 119, kCtrlPageUp = 132;
inline constexpr int kCtrlAt = 3, kShiftTab = 15;
// F1 to F10 run on from these; F11 and F12 are the pair that starts at the
// group's F11 code.
inline constexpr int kF1 = 59, kShiftF1 = 84, kCtrlF1 = 94, kAltF1 = 104;
inline constexpr int kF10 = 68, kF11 = 133, kF12 = 134;
inline constexpr int kShiftF11 = 135, kCtrlF11 = 137, kAltF11 = 139;
// Alt and a letter: the rows of the keyboard run on from their first letter.
inline constexpr int kAltQ = 16, kAltA = 30, kAltZ = 44, kAlt1 = 120, kAlt0 = 129;
}  // namespace scan_code

inline std::string ExtendedKey(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Never blocks.
  virtual std::string Poll() = 0;
  // Sleeps until a key may be waiting or `timeout_ms` has passed.
  virtual void WaitForInput(int timeout_ms) = 0;
};

}  // namespace trov

#pragma once
// The small routines every screen shares.

#include <source_location>
#include <string>
#include <string_view>

#include "console/context.h"

namespace trov {

// Backspace, blank, backspace: erases the character left of the cursor.
inline constexpr std::string_view kBackErase = "\x08 \x08";
// kBackErase carried out on the screen.
void PrintBackErase(Context& cx);

// " < Hit any Key to Continue! > " at (row, col), or at the cursor for 0, 0;
// waits for a key and wipes the prompt again, on the terminal at once.
void HitAnyKey(Context& cx, int row, int col);
// The next key, one or two bytes, never empty.
std::string WaitKey(Context& cx);
// Returns once the clock has moved `seconds` on (either way, so the midnight
// rollover ends it).
void Delay(Context& cx, float seconds);
// 1 when the file exists and holds a byte; an empty file is deleted. Reads
// only; creates nothing. A pipe, a device or a folder is error 75.
int FileExists(Context& cx, std::string_view dos_name,
               std::source_location where = std::source_location::current());

// Shows the cursor while it lives, as the old runtime did during line input
// and the field editor; at every other wait it stays hidden (though still
// placed, for terminals that cannot hide it and for screen readers).
class ShownCursor {
 public:
  explicit ShownCursor(Screen& screen) : screen_(screen) { screen_.SetCursorVisible(true); }
  ~ShownCursor() { screen_.SetCursorVisible(false); }
  ShownCursor(const ShownCursor&) = delete;
  ShownCursor& operator=(const ShownCursor&) = delete;

 private:
  Screen& screen_;
};

// Upper case of a-z only.
std::string UpperKey(std::string key);

}  // namespace trov

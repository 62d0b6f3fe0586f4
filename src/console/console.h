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
// waits for a key and wipes the prompt again.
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

// Upper case of a-z only.
std::string UpperKey(std::string key);

}  // namespace trov

#pragma once
// Text from callers on its way into a file a BBS shows to callers. BBS
// packages read codes out of display files: "|12" pipe colours, "@X1F" and
// "@CODE@" at-codes, Ctrl-A and Ctrl-C codes, ESC sequences, and byte 26,
// which ends the file. Each such byte is replaced by one byte of its own, so
// a name keeps its width and can neither recolour nor cut off the file.

#include <string>
#include <string_view>

namespace trov {

// "|" becomes the line character 179 (which looks the same), "@" becomes 167
// ("º"), every control byte (0-31, 127) "?" and byte 255 a blank; every other
// code page 437 byte stays.
std::string BbsSafeText(std::string_view cp437);

}  // namespace trov

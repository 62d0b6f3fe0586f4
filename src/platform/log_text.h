#pragma once
// Text from the game's files and folders on its way to a log, standard error
// or the system log: a control byte shows as \x1b (two lower-case hex
// digits), so a name cannot move a terminal's cursor, retitle its window,
// reach its clipboard or end a log line. A backslash stays as it is: DOS
// names use it between folders.

#include <string>
#include <string_view>

namespace trov {

enum class TextBytes {
  // Host text, as file names and messages are: the controls below 32, 127,
  // the characters U+0080 to U+009F, and every byte that is not part of
  // well-formed UTF-8.
  kUtf8,
  // Code page 437 bytes, as the game's records hold: below 32, 127, 128-159.
  kCp437,
};

std::string EscapeControls(std::string_view text, TextBytes kind = TextBytes::kUtf8);

// `line` escaped and a line end, to standard error in one write.
void WriteStderrLine(std::string_view line);
// Text already escaped, as it stands, the same way.
void WriteStderrText(std::string_view text);

// A quiet run's standard error: from HoldStandardError on, the two calls above
// keep their text instead of writing it, until EndStandardErrorHold writes it
// out (a run that went wrong) or drops it.
void HoldStandardError();
void EndStandardErrorHold(bool write_what_was_held);

}  // namespace trov

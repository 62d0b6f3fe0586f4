/*
 * Fills in a letter form field by field with a one-line editor. Control runs from the topic
 * through the text lines and back to the topic, each field reopening with what it already holds,
 * until a command ends the letter. Commands are looked for only once Enter has closed a field.
 */
#include "mail/compose_letter.h"

#include "console/console.h"

namespace trov {
namespace {

constexpr char kBlock = static_cast<char>(219);
constexpr char kUnderscore = '_';

constexpr int kTopicRow = 8, kTopicColumn = 14, kTopicEnd = 44;
constexpr int kFirstTextRow = 10, kTextColumn = 7, kTextEnd = 62;

// Writes the editor's bytes: 29 moves the cursor left and changes no cell.
void Emit(Screen& screen, std::string_view bytes) {
  for (char c : bytes) {
    if (c == 29) {
      screen.CursorLeft();
    } else {
      screen.Put(std::string_view(&c, 1));
    }
  }
}

bool IsEraseCode(unsigned char code) {
  return code == 8 || code == 0 || code == 7 || code == 26 || code == 227;
}

// Matches anywhere in the text, so "and/more" holds /M too.
bool Holds(const std::string& text, char upper) {
  const char lower = static_cast<char>(upper - 'A' + 'a');
  return text.find(std::string{'/', upper}) != std::string::npos ||
         text.find(std::string{'/', lower}) != std::string::npos;
}

// The line that carries the send command loses everything from its first "/".
std::string CutAtFirstSlash(const std::string& line) {
  size_t slash = line.find('/');
  // "Bye /M" leaves "Bye ", and a line that starts with the slash becomes one blank, not an empty
  // string.
  return slash == 0 ? std::string(" ") : line.substr(0, slash);
}

void DrawForm(Context& cx, std::string_view addressee) {
  Screen& screen = cx.machine.screen;
  screen.Clear();
  // Starting on row 5 puts the topic on row 8 and the first text line on row 10, where the field
  // constants expect them.
  PlaceCursor(cx, 5, 1);
  screen.PrintLine("       Date: " + cx.machine.clock.Date() + " at " + cx.machine.clock.Time());
  screen.PrintLine("         To: " + std::string(addressee));
  screen.PrintLine("       From: SYSOP");
  screen.PrintLine("      Topic: " + std::string(kTopicEnd - kTopicColumn, kUnderscore));
  screen.PrintLine("     " + std::string(kTextEnd - kTextColumn, ' '));
  for (int i = 0; i < kLinesPerLetter; ++i) {
    screen.PrintLine("      " + std::string(kTextEnd - kTextColumn, kUnderscore));
  }
  screen.PrintLine("       ");
  screen.PrintLine("      Choice => /MAIL or /QUIT and/or <CR> <= Indexs one line");
}

}  // namespace

void PlaceCursor(Context& cx, int row, int column) { cx.machine.screen.Locate(row, column); }

std::string LineEdit(Context& cx, int row, int first_column, int end_column,
                     const std::string& initial) {
  Screen& screen = cx.machine.screen;
  ShownCursor shown(screen);
  std::string result = initial;
  int mark = first_column + static_cast<int>(initial.size());
  PlaceCursor(cx, row, mark);
  while (true) {
    // The cursor steps back onto the block, so the next character typed replaces it.
    if (mark <= end_column - 2) Emit(screen, std::string{kBlock, '\x1d'});
    std::string key = WaitKey(cx);
    auto code = static_cast<unsigned char>(key[0]);
    // Two-character keys erase as well, so neither of their characters is taken as text.
    if (key.size() == 2 || IsEraseCode(code)) {
      if (!result.empty()) {
        result.pop_back();
        // Puts an underscore over the block, goes back two cells, blanks the last character the
        // same way and stays on its cell.
        Emit(screen, "_\x1d\x1d_\x1d");
      }
      continue;
    }
    if (code == 13) break;
    // The mark follows the cursor only here, so it trails the typed text by one.
    mark = screen.column();
    // Columns 14 to 43 of the topic take 30 characters; at column 44 further ones are ignored.
    if (mark == end_column || code < 32 || code > 122) continue;
    screen.Put(key);
    result += key;
  }
  // The same limit as for drawing the block, which this underscore replaces.
  if (mark < end_column - 1) Emit(screen, "_");
  PlaceCursor(cx, row, end_column);
  screen.Put(" ");
  return result;
}

ComposedLetter ComposeLetter(Context& cx, std::string_view addressee) {
  DrawForm(cx, addressee);
  ComposedLetter letter;
  while (true) {
    letter.topic = LineEdit(cx, kTopicRow, kTopicColumn, kTopicEnd, letter.topic);
    // Only /Q counts here; /M in the topic stays as text.
    if (Holds(letter.topic, 'Q')) {
      // The fields still hold what was typed, the command included, so the flag has to be looked
      // at first.
      letter.abandoned = true;
      return letter;
    }
    for (int i = 0; i < kLinesPerLetter; ++i) {
      std::string& line = letter.lines[static_cast<size_t>(i)];
      line = LineEdit(cx, kFirstTextRow + i, kTextColumn, kTextEnd, line);
      // Tested before /M, so a line with both abandons the letter.
      if (Holds(line, 'Q')) {
        letter.abandoned = true;
        return letter;
      }
      if (Holds(line, 'M')) {
        line = CutAtFirstSlash(line);
        return letter;
      }
    }
  }
}

}  // namespace trov

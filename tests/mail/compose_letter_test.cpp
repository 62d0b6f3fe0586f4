/*
 * Feeds queued keys to the line editor and to the letter form, then checks the returned text, the
 * cursor and the screen. The editor's table runs in a narrow field on a rig that keeps the screen
 * at each wait for a key, so intermediate drawings are compared too. The form's tests queue a
 * whole letter up front, topic first and then its lines, because the call returns only once a line
 * sends or quits. Where the queue runs dry first, the read throws KeysExhausted, and two tests use
 * that to look at a form still waiting.
 */
#include "mail/compose_letter.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/stepped_keyboard.h"
#include "platform/cp437.h"
#include "support/expected_screen.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::KeysExhausted;
using test::ScreenMatches;
using test::SteppedRig;
using test::TestMachine;

// A narrow field for the editor's table: row 8, columns 14 to 19, at most five characters.
constexpr int kRow = 8, kFirst = 14, kEnd = 19;

// Columns kFirst to kEnd of the field's row, as UTF-8.
std::string FieldCells(const Screen& screen) {
  // The cut comes before the conversion: a CP437 row has one byte per column, but a block takes
  // several bytes in UTF-8 and would shift the offsets. Column 14 is offset 13, and six cells are
  // taken.
  return Cp437ToUtf8(screen.RowText(kRow).substr(kFirst - 1, kEnd - kFirst + 1));
}

// One run of the editor. `seen` needs one entry per key, Enter included, since each screen is
// taken before its key is read; the first entry is thus the field before any key.
struct EditCase {
  const char* name;
  std::string initial;  // already on screen before the editor starts
  std::vector<std::string> keys;
  std::vector<std::string> seen;  // the field's cells at each wait for a key
  std::string result;
  std::string after;  // the field's cells once the editor returned
};

// Makes each character a key press of its own; extended keys are strings of their own and are
// added with Then.
std::vector<std::string> Keys(const std::string& typed) {
  std::vector<std::string> keys;
  for (char c : typed) keys.emplace_back(1, c);
  return keys;
}

std::vector<std::string> Then(std::vector<std::string> keys, const std::vector<std::string>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

TEST(LineEdit, KeySequencesLeaveTheTextAndTheRowAsWritten) {
  const std::string left = ExtendedKey(scan_code::kLeft);
  const std::string f1 = ExtendedKey(scan_code::kF1);
  const std::vector<EditCase> cases = {
      {"typing to the limit; a sixth key is ignored",
       "",
       Keys("abcdef\r"),
       {"█____ ", "a█___ ", "ab█__ ", "abc█_ ", "abcd█ ", "abcde ", "abcde "},
       "abcde",
       "abcde "},
      {"backspace erases back to empty, then does nothing",
       "",
       Keys("ab\b\b\b\r"),
       {"█____ ", "a█___ ", "ab█__ ", "a█___ ", "█____ ", "█____ "},
       "",
       "_____ "},
      {"an erase with the field full leaves an underscore at the end column until Enter",
       "",
       Keys("abcde\bx\r"),
       {"█____ ", "a█___ ", "ab█__ ", "abc█_ ", "abcd█ ", "abcde ", "abcd__", "abcdx_"},
       "abcdx",
       "abcdx "},
      {"no block after an erase at the end of a full field until a key is typed",
       "",
       Keys("abcde\b\bx\r"),
       {"█____ ", "a█___ ", "ab█__ ", "abc█_ ", "abcd█ ", "abcde ", "abcd__", "abc___", "abcx█_"},
       "abcx",
       "abcx_ "},
      {"extended keys erase like backspace",
       "",
       Then(Keys("abc"), {left, f1, "\r"}),
       {"█____ ", "a█___ ", "ab█__ ", "abc█_ ", "ab█__ ", "a█___ "},
       "a",
       "a____ "},
      {"Enter at once", "", Keys("\r"), {"█____ "}, "", "_____ "},
      {"editing continues after the initial text",
       "ab",
       Keys("c\r"),
       {"ab█__ ", "abc█_ "},
       "abc",
       "abc__ "},
      {"an initial text one short of full shows no block",
       "abcd",
       Keys("\r"),
       {"abcd_ "},
       "abcd",
       "abcd_ "},
      {"an initial text one short of full still takes one more",
       "abcd",
       Keys("ef\r"),
       {"abcd_ ", "abcde ", "abcde "},
       "abcde",
       "abcde "},
      {"erasing into the initial text",
       "abc",
       Keys("\b\b\r"),
       {"abc█_ ", "ab█__ ", "a█___ "},
       "a",
       "a____ "},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    SteppedRig rig;
    Screen& screen = rig.tm.screen;
    screen.Locate(kRow, kFirst);
    // Five cells are filled and the end column is left blank: "ab" is drawn as "ab___". An initial
    // text over five characters would make the unsigned count wrap.
    screen.Print(c.initial + std::string(kEnd - kFirst - c.initial.size(), '_'));
    // All keys are queued before the call, so a case must end in Enter for the editor to return.
    for (const std::string& key : c.keys) rig.keyboard.Press(key);

    EXPECT_EQ(LineEdit(rig.cx, kRow, kFirst, kEnd, c.initial), c.result);

    std::vector<std::string> seen;
    for (const Screen& s : rig.keyboard.seen) seen.push_back(FieldCells(s));
    // Comparing whole vectors also checks how many keys were waited for, so an ignored key still
    // has to show its unchanged field.
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(FieldCells(screen), c.after);
    EXPECT_EQ(screen.row(), kRow);
    EXPECT_EQ(screen.column(), kEnd + 1);  // after the blank written at the end column
    EXPECT_EQ(screen.RowText(kRow).substr(0, kFirst - 1), std::string(kFirst - 1, ' '));
    // Offset 19 is column 20, so this covers the 61 cells right of the field; the check before it
    // covers the 13 to the left.
    EXPECT_EQ(screen.RowText(kRow).substr(kEnd), std::string(80 - kEnd, ' '));
  }
}

// One machine serves all the codes, so each round must use up exactly the keys it queued. After
// "ab", an erasing code leaves "a", a code from 32 to 122 is appended, and the rest, such as 200,
// leave "ab".
TEST(LineEdit, EveryOneByteCodeIsErasedIgnoredOrTaken) {
  TestMachine tm;
  for (int code = 0; code < 256; ++code) {
    // Enter would end the edit at once and leave the round's own Enter queued, which would then
    // end the next round with an empty text.
    if (code == 13) continue;
    SCOPED_TRACE("code " + std::to_string(code));
    tm.keyboard.Type("ab");
    // The string is built with an explicit length so that code 0 is still a key of one byte.
    tm.keyboard.Press(std::string(1, static_cast<char>(code)));
    tm.keyboard.Type("\r");
    std::string result = LineEdit(tm.cx, kRow, kFirst, kEnd, "");
    bool erases = code == 8 || code == 0 || code == 7 || code == 26 || code == 227;
    if (erases) {
      EXPECT_EQ(result, "a");
    } else if (code >= 32 && code <= 122) {
      EXPECT_EQ(result, "ab" + std::string(1, static_cast<char>(code)));
      EXPECT_EQ(tm.screen.GlyphAt(kRow, kFirst + 2), code);
    } else {
      EXPECT_EQ(result, "ab");
      EXPECT_EQ(tm.screen.GlyphAt(kRow, kFirst + 2), '_');  // the block is wiped on Enter
    }
  }
}

TEST(PlaceCursor, MovesTheCursorAndWritesNothing) {
  TestMachine tm;
  PlaceCursor(tm.cx, 12, 40);
  EXPECT_EQ(tm.screen.row(), 12);
  EXPECT_EQ(tm.screen.column(), 40);
  EXPECT_EQ(tm.screen.RowText(12), std::string(80, ' '));
}

TEST(ComposeLetter, DrawsTheEmptyFormAndWaitsInTheTopic) {
  TestMachine tm;
  // The time is given in seconds since midnight: 9:05:07 is 32,707.
  tm.clock.Set("03-07-2027", 9 * 3600 + 5 * 60 + 7);
  // No key is queued, so the first read throws and leaves the screen and cursor as they were at
  // that wait.
  EXPECT_THROW(ComposeLetter(tm.cx, "All Lost Trov Players!"), KeysExhausted);
  EXPECT_TRUE(ScreenMatches(tm.screen, "mail/screens/compose_form_empty.txt"));
  EXPECT_EQ(tm.screen.row(), 8);
  EXPECT_EQ(tm.screen.column(), 14);
}

TEST(ComposeLetter, FilledFormSendsWithTheCommandLineCut) {
  TestMachine tm;
  const std::string full = "The feast of the lanterns is on the first of the month";  // 54
  tm.keyboard.Type("Spring feast\r");
  tm.keyboard.Type(full + "!?\r");  // the 55th character fits, the 56th does not
  tm.keyboard.Type("See you all there /MAIL\r");
  // The name is blank-filled to 31 characters, 13 and 18, the width of the name fields in a mail
  // index record.
  ComposedLetter letter = ComposeLetter(tm.cx, "Bilbo Baggins" + std::string(18, ' '));
  EXPECT_EQ(tm.keyboard.pending(), 0u);
  EXPECT_FALSE(letter.abandoned);
  EXPECT_EQ(letter.topic, "Spring feast");
  EXPECT_EQ(letter.lines[0], full + "!");
  // The cut starts at the slash, so the blank before it stays in the line.
  EXPECT_EQ(letter.lines[1], "See you all there ");
  for (int i = 2; i < 7; ++i) EXPECT_EQ(letter.lines[i], "") << "line " << i + 1;
  EXPECT_TRUE(ScreenMatches(tm.screen, "mail/screens/compose_form_filled.txt"));
}

TEST(ComposeLetter, TheTopicTakesThirtyCharacters) {
  TestMachine tm;
  const std::string thirty = "abcdefghijklmnopqrstuvwxyz1234";
  tm.keyboard.Type(thirty + "56\r/M\r");
  ComposedLetter letter = ComposeLetter(tm.cx, "Frodo");
  EXPECT_EQ(letter.topic, thirty);
  // Thirty cells from column 14, and then the end column, which must be blank.
  EXPECT_EQ(Cp437ToUtf8(tm.screen.RowText(8)).substr(13, 31), thirty + " ");
}

struct CommandCase {
  const char* line;
  bool abandoned;
  const char* sent_as;  // the line as sent, when not abandoned
};

// The slash and one letter are enough, in either case and with anything after them: "x/Mabc" sends
// "x". The line is cut at its first slash, not at the command's, so "a/b /MAIL" sends "a". A line
// with nothing before the slash is sent as one blank, not as an empty string.
TEST(ComposeLetter, CommandsAnywhereInALine) {
  const std::vector<CommandCase> cases = {
      {"/MAIL", false, " "},     {"Hello there /MAIL", false, "Hello there "},
      {"a/b /MAIL", false, "a"}, {"see you /m", false, "see you "},
      {"x/Mabc", false, "x"},    {"/QUIT", true, ""},
      {"/quit", true, ""},       {"bye/q", true, ""},
      {"/M then /Q", true, ""},  // quitting is looked for first
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.line);
    TestMachine tm;
    tm.keyboard.Type("Topic\r");
    tm.keyboard.Type(std::string(c.line) + "\r");
    ComposedLetter letter = ComposeLetter(tm.cx, "Frodo");
    EXPECT_EQ(letter.abandoned, c.abandoned);
    if (!c.abandoned) {
      EXPECT_EQ(letter.topic, "Topic");
      EXPECT_EQ(letter.lines[0], c.sent_as);
    }
  }
}

TEST(ComposeLetter, QuitInTheTopicAbandonsButSendInTheTopicDoesNotSend) {
  for (const char* topic : {"/QUIT", "Hi /quit"}) {
    SCOPED_TRACE(topic);
    TestMachine tm;
    tm.keyboard.Type(std::string(topic) + "\r");
    EXPECT_TRUE(ComposeLetter(tm.cx, "Frodo").abandoned);
    EXPECT_EQ(tm.keyboard.pending(), 0u);
  }
  TestMachine tm;
  tm.keyboard.Type("News /MAIL\r");
  tm.keyboard.Type("/m\r");
  ComposedLetter letter = ComposeLetter(tm.cx, "Frodo");
  EXPECT_FALSE(letter.abandoned);
  EXPECT_EQ(letter.topic, "News /MAIL");
  EXPECT_EQ(letter.lines[0], " ");
}

TEST(ComposeLetter, TwoLettersThenQuitOnTheFirstLineAbandons) {
  TestMachine tm;
  tm.keyboard.Type("Hi\r/QUIT\r");
  EXPECT_TRUE(ComposeLetter(tm.cx, "Frodo").abandoned);
}

TEST(ComposeLetter, AfterLineSevenTheFormStartsAgainAtTheTopic) {
  TestMachine tm;
  tm.keyboard.Type("ab\r");
  tm.keyboard.Type("one\rtwo\rthree\r\r\r\r\r");  // lines 1 to 7
  EXPECT_THROW(ComposeLetter(tm.cx, "Frodo"), KeysExhausted);
  // Back in the topic, after what was typed, with the block there.
  EXPECT_EQ(tm.screen.row(), 8);
  // Column 14 plus the two letters of "ab".
  EXPECT_EQ(tm.screen.column(), 16);
  EXPECT_EQ(tm.screen.GlyphAt(8, 16), 219);

  // The throw above returned no letter, so a second machine replays the same keys and goes on from
  // the topic to a send.
  TestMachine again;
  again.keyboard.Type("ab\r");
  again.keyboard.Type("one\rtwo\rthree\r\r\r\r\r");
  again.keyboard.Type("c\r");       // the topic grows
  // Two erasures take "one" to "o", and "ly" makes it "oly": a second pass edits the text already
  // there.
  again.keyboard.Type("\b\bly\r");  // line 1 continues: "oly"
  again.keyboard.Type(" /MAIL\r");  // line 2 carries the command
  ComposedLetter letter = ComposeLetter(again.cx, "Frodo");
  EXPECT_FALSE(letter.abandoned);
  EXPECT_EQ(letter.topic, "abc");
  EXPECT_EQ(letter.lines[0], "oly");
  // The blank typed before the command joins the earlier "two", and the cut at the slash keeps it.
  EXPECT_EQ(letter.lines[1], "two ");
  EXPECT_EQ(letter.lines[2], "three");  // after the command's line: as it stands
  EXPECT_EQ(letter.lines[3], "");
}

}  // namespace
}  // namespace trov

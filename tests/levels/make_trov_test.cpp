/*
 * Runs MakeTrov from its level question to the saved level file, with a scripted keyboard, a
 * screen and a game directory from TestMachine. A drawing TrovData/TrovN goes in; the screen, the
 * drawing itself and the level file TrovN.DAT are then compared with stored screens or with what
 * the helpers here build. A script that stops short ends in KeysExhausted, which freezes the
 * program at the prompt where it waits, so the screen can be read there. A script meant to bring
 * MakeTrov to its return must hold every key it asks for.
 */
#include "levels/make_trov.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/hand_made_bytes.h"
#include "platform/failure.h"
#include "shell/error_record.h"
#include "shell/menu_logic.h"
#include "support/cp437_text.h"
#include "support/expected_screen.h"
#include "support/screen_rows.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::Cp437;
using test::KeysExhausted;
using test::Padded;
using test::Repeat;
using test::RowUtf8;
using test::ScreenMatches;
using test::TestMachine;

// Level 3: stairs both ways, the teleport square, and a line touching the
// frame on the top, the left and the right.
const std::vector<std::string> kLevel3 = {
    "║  ┌────────┐",
    "║  │ U    X │",
    "║  └────────┘",
    "═══ D ═══",
    "   p" + std::string(57, ' ') + "═",
};

// Level 4: no markers at all; a lower-case x is no teleport square.
const std::vector<std::string> kLevel4 = {"┌──┐", "│x │", "└──┘"};

// The DOS form of a drawing: one code page 437 byte for each character and CR LF after every line,
// the last one included.
std::string CrLfLines(const std::vector<std::string>& utf8_lines) {
  std::string text;
  for (const std::string& line : utf8_lines) text += Cp437(line) + "\r\n";
  return text;
}

// Joins the bytes as given, so a box character stays UTF-8 and the result can be compared with
// RowUtf8.
std::string Utf8Repeat(std::string_view text, int count) {
  std::string out;
  for (int k = 0; k < count; ++k) out += text;
  return out;
}

// Looks at all 25 rows of 80 columns, blank cells too, because a blank in the wrong background
// would not show up in a comparison of text.
bool AllCellsIn(const Screen& screen, int foreground, int background) {
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const Cell& cell = screen.At(r, c);
      if (cell.foreground != foreground || cell.background != background) return false;
    }
  }
  return true;
}

// The level file of kLevel3, record by record from the level file's layout.
std::string ExpectedLevel3File() {
  // One header record is 10 + 10 + 58 characters and the two end bytes, LF before CR, so 80 bytes.
  // Four of them put the first screen row at byte 320.
  auto header = [](std::string_view row, std::string_view column, std::string_view caption) {
    return Padded(row, 10) + Padded(column, 10) + Padded(caption, 58) + "\x0A\x0D";
  };
  std::string file = header(" 3", " 0", "Trov Level 3") +
                     header(" 4", " 13", "Landing in Trov if teleported there!") +
                     header(" 4", " 8", "Location of stairs going up, row/column") +
                     header(" 6", " 7", "Location of stairs going down, row/column");
  // Entry r - 1 holds row r, 65 characters wide: a blank, the left frame, 62 drawn characters and
  // the right frame. Line k of the drawing therefore stands in row k + 2, and its character i in
  // column i + 2.
  std::vector<std::string> cells(21);
  cells[0] = std::string(65, ' ');
  // The drawing's first line begins with a double upright in column 3, so the top frame gets a tee
  // there instead of a plain line.
  cells[1] = " " + Cp437("╔╦") + Repeat("═", 61) + Cp437("╗");
  auto drawn = [](std::string_view left, std::string_view line, std::string_view right) {
    return " " + Cp437(left) + Padded(Cp437(line), 62) + Cp437(right);
  };
  cells[2] = drawn("║", kLevel3[0], "║");
  cells[3] = drawn("║", kLevel3[1], "║");  // the X stays an X in the file
  cells[4] = drawn("║", kLevel3[2], "║");
  cells[5] = drawn("╠", kLevel3[3], "║");
  // Here the double line is character 62, the last one drawn, so the tee is on the right. The
  // three blanks and the p before it keep the left frame plain.
  cells[6] = drawn("║", kLevel3[4], "╣");
  for (int r = 8; r <= 20; ++r) cells[r - 1] = drawn("║", "", "║");
  cells[20] = " " + Cp437("╚") + Repeat("═", 62) + Cp437("╝");
  // A row record is 65 + 13 + 2 = 80 bytes as well. With 21 rows after the four headers the file
  // has 25 * 80 = 2,000 bytes.
  for (int r = 1; r <= 21; ++r) {
    file += cells[r - 1] + Padded(" Trov Row " + std::to_string(r), 13) + "\x0A\x0D";
  }
  return file;
}

TEST(MakeTrov, TitleScreenInLightCyanOnRed) {
  TestMachine tm;
  // With no key in the script the run stops at the question for the level, before any file is
  // needed.
  EXPECT_THROW(MakeTrov(tm.cx), KeysExhausted);
  EXPECT_TRUE(ScreenMatches(tm.screen, "levels/screens/make_trov_title.txt"));
  EXPECT_TRUE(AllCellsIn(tm.screen, 11, 4));
  EXPECT_EQ(tm.screen.row(), 14);
  EXPECT_EQ(tm.screen.column(), 54);
}

TEST(MakeTrov, AnnouncesItself) {
  TestMachine tm;
  // The values are set to something else first, so the checks below prove that MakeTrov writes all
  // three itself, even when the answer 0 sends it straight back.
  tm.cx.state.LastModule = "TrovUtil";
  tm.cx.state.LastRoutine = "MenuLogic Sub";
  tm.cx.state.BugSW = 5;
  tm.keyboard.Type("0\r");
  MakeTrov(tm.cx);
  EXPECT_EQ(tm.cx.state.LastModule, "TrovFix");
  EXPECT_EQ(tm.cx.state.LastRoutine, "MakeTrov Sub");
  EXPECT_EQ(tm.cx.state.BugSW, 0);
}

TEST(MakeTrov, LevelsOutsideOneToNinetyNineAndFractionsGoBackToTheMenu) {
  // No drawing exists: reading one would fail.
  for (const char* answer : {"0", "", "100", "-1", "0.5", "99.5", "1e3", "5.5", ".5", "1E-10"}) {
    TestMachine tm;
    tm.keyboard.Type(std::string(answer) + "\r");
    MakeTrov(tm.cx);
    // Nothing left over and no KeysExhausted together show that the answer was taken once and that
    // no second question followed.
    EXPECT_EQ(tm.keyboard.pending(), 0u) << answer;
    EXPECT_EQ(RowUtf8(tm.screen, 2), "  *******************") << answer;
  }
}

TEST(MakeTrov, TheColoursStayForTheMainMenu) {
  TestMachine tm;
  tm.keyboard.Type("0\r");
  MakeTrov(tm.cx);
  EXPECT_EQ(tm.screen.foreground(), 11);
  EXPECT_EQ(tm.screen.background(), 4);
  // MenuLogic runs on the same context, so it meets the colours MakeTrov left behind; the q lets
  // it return instead of running out of keys.
  tm.keyboard.Type("q");
  MenuLogic(tm.cx);
  EXPECT_EQ(RowUtf8(tm.screen, 3), "                            M A I N   M E N U");
  EXPECT_TRUE(AllCellsIn(tm.screen, 11, 4));
}

TEST(MakeTrov, ShowsTheDrawingInItsFrameWithThePanels) {
  TestMachine tm;
  tm.WriteFile("TrovData/Trov3", CrLfLines(kLevel3));
  tm.keyboard.Type("3\r");
  EXPECT_THROW(MakeTrov(tm.cx), KeysExhausted);
  EXPECT_TRUE(ScreenMatches(tm.screen, "levels/screens/make_trov_drawing.txt"));
  EXPECT_TRUE(AllCellsIn(tm.screen, 11, 4));
  EXPECT_EQ(tm.screen.row(), 24);
  EXPECT_EQ(tm.screen.column(), 1);
  EXPECT_EQ(tm.files.FreeFile(), 1);  // the drawing is closed
  // Showing a drawing must not create the level file; that waits for the S.
  EXPECT_FALSE(tm.HasFile("TrovData/Trov3.DAT"));
}

TEST(MakeTrov, FindsTheDrawingInAnyLetterCase) {
  TestMachine tm;
  // Both the folder and the file differ in case from the name the program uses, so each part of
  // the path has to be matched without regard to case.
  tm.WriteFile("trovdata/TROV3", CrLfLines(kLevel3));
  tm.keyboard.Type("3\r");
  EXPECT_THROW(MakeTrov(tm.cx), KeysExhausted);
  EXPECT_TRUE(ScreenMatches(tm.screen, "levels/screens/make_trov_drawing.txt"));
}

TEST(MakeTrov, ADrawingWithoutXIsRefused) {
  TestMachine tm;
  tm.WriteFile("TrovData/Trov4", CrLfLines(kLevel4));
  tm.keyboard.Type("4\r");
  EXPECT_THROW(MakeTrov(tm.cx), KeysExhausted);
  EXPECT_TRUE(ScreenMatches(tm.screen, "levels/screens/make_trov_no_teleport.txt"));
}

TEST(MakeTrov, ADrawingWithoutXReturnsAfterAKeyWithoutSaving) {
  TestMachine tm;
  tm.WriteFile("TrovData/Trov4", CrLfLines(kLevel4));
  // The s only answers the wait for a key after the refusal. It must not count as S)ave, and
  // MakeTrov then returns without asking for another level.
  tm.keyboard.Type("4\rs");
  MakeTrov(tm.cx);
  EXPECT_EQ(tm.keyboard.pending(), 0u);
  EXPECT_FALSE(tm.HasFile("TrovData/Trov4.DAT"));
  EXPECT_EQ(RowUtf8(tm.screen, 24), "");  // the prompt wiped
}

TEST(MakeTrov, AnEmptyDrawingHasNoTopFrameOnScreenAndNoX) {
  TestMachine tm;
  tm.WriteFile("TrovData/Trov8", "");
  tm.keyboard.Type("8\r");
  EXPECT_THROW(MakeTrov(tm.cx), KeysExhausted);
  // Row 2 carries the panel text alone: the 66 blanks in front of it are where the top frame would
  // be. The sides from row 3 and the bottom in row 21 are drawn all the same.
  EXPECT_EQ(RowUtf8(tm.screen, 2), std::string(66, ' ') + "Stairs UP!");
  EXPECT_EQ(RowUtf8(tm.screen, 3), " ║" + std::string(62, ' ') + "║   NONE");
  EXPECT_EQ(RowUtf8(tm.screen, 21), " ╚" + Utf8Repeat("═", 62) + "╝");
  EXPECT_EQ(RowUtf8(tm.screen, 22),
            "  No X found for teleport location (in room)  Bad File is TrovData\\Trov8");
}

TEST(MakeTrov, OnlyTheFirstEighteenLinesCount) {
  // An X in line 19 is never read.
  std::vector<std::string> lines(18, "..");
  lines.push_back("X");
  lines.push_back("X");
  TestMachine tm;
  tm.WriteFile("TrovData/Trov6", CrLfLines(lines));
  tm.keyboard.Type("6\r");
  EXPECT_THROW(MakeTrov(tm.cx), KeysExhausted);
  EXPECT_EQ(RowUtf8(tm.screen, 20), " ║.." + std::string(60, ' ') + "║");
  EXPECT_EQ(RowUtf8(tm.screen, 22).substr(0, 20), "  No X found for tel");
  // Stopping before the end of the drawing must still close it, or file number 1 would be taken.
  EXPECT_EQ(tm.files.FreeFile(), 1);
}

TEST(MakeTrov, TheTuneIsServedAfterEveryLine) {
  TestMachine tm;
  tm.WriteFile("TrovData/Trov3", CrLfLines(kLevel3));
  int served = 0;
  tm.cx.queue_low_routine = [&](Context&) { ++served; };
  tm.speaker.pending_events = 100;
  tm.keyboard.Type("3\ra");  // every key is there: no wait serves the tune
  MakeTrov(tm.cx);
  // One call for each of the five lines of kLevel3.
  EXPECT_EQ(served, 5);
}

TEST(MakeTrov, SaveWritesTheLevelFileAndAsksForTheNextLevel) {
  TestMachine tm;
  tm.WriteFile("TrovData/Trov3", CrLfLines(kLevel3));
  tm.keyboard.Type("3\rs");
  // After the save the program is back at its level question and finds the script empty there,
  // which is why the title screen is expected below.
  EXPECT_THROW(MakeTrov(tm.cx), KeysExhausted);
  EXPECT_EQ(tm.ReadFile("TrovData/Trov3.DAT"), ExpectedLevel3File());
  // A finished save leaves 9 here, while a save that fails on opening its file leaves 1, as the
  // test without the folder shows.
  EXPECT_EQ(tm.cx.state.BugSW, 9);
  EXPECT_TRUE(ScreenMatches(tm.screen, "levels/screens/make_trov_title.txt"));
  EXPECT_EQ(tm.files.FreeFile(), 1);
  EXPECT_EQ(tm.ReadFile("TrovData/Trov3"), CrLfLines(kLevel3));  // only read
}

TEST(MakeTrov, SavingAgainReplacesTheWholeFile) {
  TestMachine tm;
  tm.WriteFile("TrovData/Trov3", CrLfLines(kLevel3));
  // The old file is longer than the 2,000 bytes of a level file, so writing over it without
  // cutting it off would leave a tail of z.
  tm.WriteFile("TrovData/Trov3.DAT", std::string(3000, 'z'));
  // In order: level 3, two ignored keys, S to save, level 3 again, S to save again, and 0 to
  // leave. The second round also proves that a saved drawing can be opened anew.
  tm.keyboard.Type("3\rx\x1bS3\rS0\r");  // keys other than S, M and A are ignored
  MakeTrov(tm.cx);
  EXPECT_EQ(tm.keyboard.pending(), 0u);
  EXPECT_EQ(tm.ReadFile("TrovData/Trov3.DAT"), ExpectedLevel3File());
}

TEST(MakeTrov, AbortWritesNothing) {
  for (const char* key : {"a", "A"}) {
    TestMachine tm;
    tm.WriteFile("TrovData/Trov3", CrLfLines(kLevel3));
    tm.keyboard.Type(std::string("3\r") + key);
    // The script holds no answer for another level, so this also shows that A returns to the
    // caller at once, unlike S.
    MakeTrov(tm.cx);
    EXPECT_EQ(tm.keyboard.pending(), 0u);
    EXPECT_FALSE(tm.HasFile("TrovData/Trov3.DAT"));
    EXPECT_EQ(tm.ReadFile("TrovData/Trov3"), CrLfLines(kLevel3));
  }
}

TEST(MakeTrov, MirrorShowsTheRewrittenDrawingAndFindsTheMarkersAgain) {
  TestMachine tm;
  tm.WriteFile("TrovData/Trov3", CrLfLines(kLevel3));
  // M opens the mirror questions and y answers the first, left and right. The program then draws
  // the rewritten file and stops at its choice prompt.
  tm.keyboard.Type("3\rmy");
  EXPECT_THROW(MakeTrov(tm.cx), KeysExhausted);
  // Column c goes to 67 - c: U from 8 to 59, X from 13 to 54, D from 7 to 60.
  EXPECT_EQ(RowUtf8(tm.screen, 3).substr(RowUtf8(tm.screen, 3).size() - 10), "  at ROW 4");
  EXPECT_EQ(RowUtf8(tm.screen, 4).substr(RowUtf8(tm.screen, 4).size() - 11), "  Column 59");
  EXPECT_EQ(RowUtf8(tm.screen, 8).substr(RowUtf8(tm.screen, 8).size() - 11), "  Column 60");
  EXPECT_EQ(RowUtf8(tm.screen, 12).substr(RowUtf8(tm.screen, 12).size() - 11), "  Column 54");
  // The teleport square shows as glyph 1 on the screen, although the drawing and the level file
  // keep the letter X.
  EXPECT_EQ(tm.screen.GlyphAt(4, 54), 1);
  EXPECT_EQ(tm.screen.GlyphAt(4, 59), 'U');
  // The line that began with a double line now ends with one, and the other way round.
  EXPECT_EQ(tm.screen.GlyphAt(6, 2), 0xBA);
  EXPECT_EQ(tm.screen.GlyphAt(6, 65), 0xB9);
  EXPECT_EQ(tm.screen.GlyphAt(7, 2), 0xCC);
  EXPECT_EQ(RowUtf8(tm.screen, 23), "  S)ave, M)irror, A)bort ... Choice =>");
  // The DOS drawing has been rewritten in the normalised form, where each of its five lines takes
  // 80 bytes.
  EXPECT_EQ(tm.ReadFile("TrovData/Trov3").size(), 5u * 80);
}

TEST(MakeTrov, MirrorAnsweredNoTwiceShowsTheSameDrawingAgain) {
  TestMachine tm;
  tm.WriteFile("TrovData/Trov3", CrLfLines(kLevel3));
  // After M the two n refuse both directions, so the screen must match the first display and the
  // file must keep its CR LF lines.
  tm.keyboard.Type("3\rMnn");
  EXPECT_THROW(MakeTrov(tm.cx), KeysExhausted);
  EXPECT_TRUE(ScreenMatches(tm.screen, "levels/screens/make_trov_drawing.txt"));
  EXPECT_EQ(tm.ReadFile("TrovData/Trov3"), CrLfLines(kLevel3));
}

TEST(MakeTrov, MirroringBothWaysThenSavingTurnsTheLevelAround) {
  TestMachine tm;
  tm.WriteFile("TrovData/Trov3", CrLfLines(kLevel3));
  // Level 3, M and y for left and right, M, n and y for top and bottom, s to save, 0 to leave. The
  // second mirroring works on the file the first one wrote.
  tm.keyboard.Type("3\rmymnys0\r");
  MakeTrov(tm.cx);
  std::string file = tm.ReadFile("TrovData/Trov3.DAT");
  ASSERT_EQ(file.size(), 2000u);
  // Row r goes to 23 - r, column c to 67 - c: X from (4, 13) to (19, 54).
  EXPECT_EQ(file.substr(80, 20), Padded(" 19", 10) + Padded(" 54", 10));
  // The stairs up go from (4, 8) to (19, 59) and the stairs down, in the next record, from (6, 7)
  // to (17, 60).
  EXPECT_EQ(file.substr(160, 20), Padded(" 19", 10) + Padded(" 59", 10));
  EXPECT_EQ(file.substr(240, 20), Padded(" 17", 10) + Padded(" 60", 10));
  // The top line of the box, ┌────────┐ at columns 6 to 15, is now └────────┘
  // at columns 52 to 61 of row 20; its ║ made a tee in the bottom frame.
  std::string row20 = file.substr((20 + 3) * 80, 65);
  EXPECT_EQ(row20.substr(51, 10), Cp437("└────────┘"));
  EXPECT_EQ(row20[63], '\xBA');
  // Row 21 is the bottom frame, and column 64 of it lies under the double upright that was in
  // column 3 of row 3 before the two mirrorings.
  EXPECT_EQ(file.substr((21 + 3) * 80 + 63, 1), "\xCA");
}

// Leaves the text in UTF-8 and takes the line end from the caller, the counterpart of CrLfLines
// for drawings made on Linux.
std::string Utf8Lines(const std::vector<std::string>& lines, std::string_view end) {
  std::string text;
  for (const std::string& line : lines) text += line + std::string(end);
  return text;
}

// The level file a drawing gives when saved straight away.
std::string SavedLevel(const std::string& drawing) {
  TestMachine tm;
  tm.WriteFile("TrovData/Trov3", drawing);
  // The s saves and the 0 answers the question that follows, so MakeTrov returns and the file can
  // be read back.
  tm.keyboard.Type("3\rs0\r");
  MakeTrov(tm.cx);
  EXPECT_EQ(tm.ReadFile("TrovData/Trov3"), drawing);  // only read
  return tm.ReadFile("TrovData/Trov3.DAT");
}

TEST(MakeTrov, ALinuxDrawingSavesTheSameLevelFileAsItsDosTwin) {
  const std::string dos = SavedLevel(CrLfLines(kLevel3));
  // The DOS result is held against the hand-built file first; otherwise all forms could agree with
  // each other and still be wrong.
  ASSERT_EQ(dos, ExpectedLevel3File());
  struct Form {
    const char* name;
    std::string drawing;
  };
  std::string cp437_lf;
  for (const std::string& line : kLevel3) cp437_lf += Cp437(line) + "\n";
  for (const Form& form :
       {Form{"UTF-8, LF", Utf8Lines(kLevel3, "\n")},
        Form{"UTF-8, CR LF", Utf8Lines(kLevel3, "\r\n")},
        Form{"UTF-8, no last LF",
             Utf8Lines(kLevel3, "\n").substr(0, Utf8Lines(kLevel3, "\n").size() - 1)},
        Form{"code page 437, LF", cp437_lf}}) {
    EXPECT_EQ(SavedLevel(form.drawing), dos) << form.name;
  }
}

TEST(MakeTrov, CharactersTheCodePageLacksAreBlanksAndSaidOnce) {
  std::vector<std::string> lines = kLevel3;
  // The two characters replace two of the 57 blanks, so the closing double line is still character
  // 62. It keeps that place only if each missing character becomes one blank, whatever its number
  // of bytes.
  lines[4] = "   p€✓" + std::string(55, ' ') + "═";
  TestMachine tm;
  tm.WriteFile("TrovData/Trov3", Utf8Lines(lines, "\n"));
  tm.keyboard.Type("3\r");
  EXPECT_THROW(MakeTrov(tm.cx), KeysExhausted);
  EXPECT_TRUE(ScreenMatches(tm.screen, "levels/screens/make_trov_utf8_blanks.txt"));
  EXPECT_EQ(SavedLevel(Utf8Lines(lines, "\n")), ExpectedLevel3File());
}

TEST(MakeTrov, MirroringALinuxDrawingKeepsItUtf8WithLf) {
  TestMachine tm;
  tm.WriteFile("TrovData/Trov3", Utf8Lines(kLevel3, "\n"));
  tm.keyboard.Type("3\rmy");
  EXPECT_THROW(MakeTrov(tm.cx), KeysExhausted);
  EXPECT_EQ(tm.screen.GlyphAt(4, 59), 'U');
  // The first three lines are 13 characters wide, and 62 - 13 = 49 blanks come before them once
  // they are turned. Blanks at the end of a line are not written, so the last line ends with its
  // p.
  std::string pad49(49, ' ');
  EXPECT_EQ(tm.ReadFile("TrovData/Trov3"), pad49 + "┌────────┐  ║\n" + pad49 + "│ X    U │  ║\n" +
                                               pad49 + "└────────┘  ║\n" + std::string(53, ' ') +
                                               "═══ D ═══\n" + "═" + std::string(57, ' ') + "p\n");
}

// A keyboard that does something to the game directory when it gives a key.
class KeyboardWithAction : public Keyboard {
 public:
  KeyboardWithAction(test::ScriptedKeyboard& keys, std::string when, std::function<void()> action)
      : keys_(keys), when_(std::move(when)), action_(std::move(action)) {}
  std::string Poll() override {
    std::string key = keys_.Poll();
    // The action runs before the key is handed over, so the change is in place when the program
    // acts on the key. It runs again each time the same key comes.
    if (key == when_) action_();
    return key;
  }
  void WaitForInput(int ms) override { keys_.WaitForInput(ms); }

 private:
  test::ScriptedKeyboard& keys_;
  std::string when_;
  std::function<void()> action_;
};

// Builds the seven lines of the error record from the state at the time of the failure. Date and
// time are fixed so that the lines do not depend on the clock.
std::array<std::string, 7> RecordOf(const Context& cx, const Failure& failure) {
  return ErrorRecordLines(cx.state, failure.code(), failure.location(), "12-23-2026", "12:00:00");
}

TEST(MakeTrov, AMissingDrawingFailsWhileReading) {
  TestMachine tm;
  // The folder exists and only the drawing is missing, which gives error 53; a missing folder is
  // the case of error 76 in the save test below.
  std::filesystem::create_directory(tm.dir / "TrovData");
  tm.keyboard.Type("5\r");
  try {
    MakeTrov(tm.cx);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    std::array<std::string, 7> lines = RecordOf(tm.cx, failure);
    EXPECT_EQ(lines[2], "    Last Module was TrovFix");
    EXPECT_EQ(lines[3], "    Last Subroutine MakeTrov Sub");
    EXPECT_EQ(lines[4], "    BugSW was  0");
    EXPECT_EQ(lines[5], "  Runtime Reported --- Error #= 53 ..... File not found!");
  }
  // The heading is already on the screen, so it is drawn before the missing file is noticed.
  EXPECT_EQ(RowUtf8(tm.screen, 1), "  File [TrovData\\Trov5]  Trov picture (Users View!)");
}

TEST(MakeTrov, ASaveWithoutTheTrovDataFolderFailsWithBugSwOne) {
  TestMachine tm;
  tm.WriteFile("TrovData/Trov3", CrLfLines(kLevel3));
  // The folder has to be there while the drawing is read and gone when the level file is opened.
  // The s that asks for the save is the moment between the two.
  KeyboardWithAction keyboard(tm.keyboard, "s",
                              [&] { std::filesystem::remove_all(tm.dir / "TrovData"); });
  // The same parts as in tm except for the keyboard. MakeTrov gets the new context, so the state
  // to look at afterwards is that of cx and not of tm.cx.
  Machine machine{tm.screen, keyboard,   tm.display, tm.clock,
                  tm.files,  tm.speaker, tm.printer, tm.notices};
  Context cx{machine, {}, {}, false};
  tm.keyboard.Type("3\rs");
  try {
    MakeTrov(cx);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    std::array<std::string, 7> lines = RecordOf(cx, failure);
    EXPECT_EQ(lines[2], "    Last Module was TrovFix");
    EXPECT_EQ(lines[3], "    Last Subroutine MakeTrov Sub");
    EXPECT_EQ(lines[4], "    BugSW was  1");
    EXPECT_EQ(lines[5], "  Runtime Reported --- Error #= 76 ..... Path not found");
  }
  EXPECT_EQ(RowUtf8(tm.screen, 24), "  Saving Trov as [TrovData\\Trov3.DAT]");
}

}  // namespace
}  // namespace trov

/*
 * Draws on a Screen whose observer is a PlainTranscript and compares the plain text lines the
 * transcript writes with the expected ones. Text flows from the Screen through the transcript into
 * an in-memory stream, and Output() flushes the transcript before it reads the buffer, so tests
 * may stop in the middle of a row. The cases cover when a row becomes a line: at a line end, when
 * the cursor leaves it, when it scrolls or is cleared, and at a flush. The last test needs no
 * screen and checks PlainKeyboard.
 */
#include "platform/plain_output.h"

#include <gtest/gtest.h>

#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace trov {
namespace {

// A screen with a transcript attached that writes into memory.
class TranscriptTest : public ::testing::Test {
 protected:
  TranscriptTest() {
    out_ = open_memstream(&buffer_, &size_);
    transcript_ = std::make_unique<PlainTranscript>(screen, out_);
    screen.SetObserver(transcript_.get());
  }
  ~TranscriptTest() override {
    // The order matters: the screen must drop its pointer before the transcript dies, and the
    // transcript must be gone before its stream is closed. open_memstream leaves the buffer to the
    // caller, to be freed only after fclose.
    screen.SetObserver(nullptr);
    transcript_.reset();
    std::fclose(out_);
    std::free(buffer_);
  }

  // Everything written so far, after the row in hand is flushed.
  std::string Output() {
    // buffer_ and size_ are brought up to date only when the stream itself is flushed or closed,
    // so the flush must come before they are read.
    transcript_->Flush();
    return std::string(buffer_, size_);
  }

  Screen screen;
  std::unique_ptr<PlainTranscript> transcript_;

 private:
  std::FILE* out_ = nullptr;
  char* buffer_ = nullptr;
  size_t size_ = 0;
};

TEST_F(TranscriptTest, PrintedLinesComeOutOneByOne) {
  screen.PrintLine("Purging idle players");
  screen.Print("Players left:");
  screen.Print(" 3 ");
  screen.LineEnd();
  EXPECT_EQ(Output(), "Purging idle players\nPlayers left: 3\n");
}

TEST_F(TranscriptTest, LineEndsOnRowsWithNothingPrintedGiveEmptyLines) {
  screen.PrintLine("one");
  // An empty line needs a line end of its own; rows merely skipped by Locate, as in the next test,
  // give no line.
  screen.PrintLine();
  screen.PrintLine("");
  screen.PrintLine("two");
  EXPECT_EQ(Output(), "one\n\n\ntwo\n");
}

TEST_F(TranscriptTest, LocatedTextKeepsItsColumnAndLosesTrailingBlanks) {
  screen.Locate(3, 29);
  screen.Print("M A I N   M E N U   ");
  screen.Locate(5, 10);
  screen.Print("Q) Quit");
  screen.Locate(24, 25);
  screen.Print("Input Your Choice => ");
  EXPECT_EQ(Output(),
            "                            M A I N   M E N U\n"
            "         Q) Quit\n"
            "                        Input Your Choice =>\n");
}

TEST_F(TranscriptTest, TextNotEndedComesOutWhenTheRowIsLeftOrAtFlush) {
  screen.Print("Deleting ");
  screen.Print("Junk*.*");
  EXPECT_EQ(Output(), "Deleting Junk*.*\n");
  EXPECT_EQ(Output(), "Deleting Junk*.*\n") << "a second flush adds nothing";
}

// Leaving row 1 writes "abc". Printing at column 5 changes the row again, so it is written a
// second time, with column 4 still blank.
TEST_F(TranscriptTest, ARowPrintedOnAgainIsGivenWholeAgain) {
  screen.Locate(1, 1);
  screen.Print("abc");
  screen.Locate(2, 1);
  screen.Locate(1, 5);
  screen.Print("d");
  EXPECT_EQ(Output(), "abc\nabc d\n");
}

TEST_F(TranscriptTest, ErasedTextIsNotThere) {
  // A prompt wiped with blanks at its place, as HitAnyKey does with a position.
  screen.Locate(24, 26);
  screen.Print(" < Hit any Key to Continue! > ");
  screen.Locate(24, 26);
  // The prompt is 30 characters long, so 30 blanks cover it exactly and row 24 gives no line when
  // it is left.
  screen.Print(std::string(30, ' '));
  screen.Locate(10, 1);
  // A prompt after text, taken back by cursor-left, blank, cursor-left.
  screen.Print("Name");
  screen.Print(" < Hit any Key > ");
  // One pass for each of the prompt's 17 characters: step onto it, blank it, which moves right,
  // then step back. The cursor ends just after "Name".
  for (int i = 0; i < 17; ++i) {
    screen.CursorLeft();
    screen.Put(" ");
    screen.CursorLeft();
  }
  screen.LineEnd();
  EXPECT_EQ(Output(), "Name\n");
}

TEST_F(TranscriptTest, AClearedScreenGivesTheTextItWiped) {
  screen.Locate(12, 4);
  screen.Print("on the screen when it is cleared");
  screen.Clear();
  screen.Print("after");
  EXPECT_EQ(Output(), "   on the screen when it is cleared\nafter\n");
}

TEST_F(TranscriptTest, ALongTextWrapsIntoTwoLines) {
  std::string text = std::string(80, 'a') + "bcd";
  screen.Print(text);
  EXPECT_EQ(Output(), std::string(80, 'a') + "\nbcd\n");
}

TEST_F(TranscriptTest, AnItemThatDoesNotFitStartsTheNextLine) {
  screen.Locate(4, 71);
  screen.Print("1234567890");
  screen.Print("X");
  EXPECT_EQ(Output(), std::string(70, ' ') + "1234567890\nX\n");
}

TEST_F(TranscriptTest, ScrollingKeepsTheRowsApart) {
  screen.Locate(24, 1);
  screen.PrintLine("row 24");
  screen.PrintLine("row 25, then all rows scroll");
  screen.Print("on row 25 again");
  screen.LineEnd();
  // A wrap at the bottom scrolls too: the first part is then on row 24.
  screen.Print(std::string(79, '-') + "+" + "next");
  // Leaving row 25 writes "next". The nine new characters then replace nine of the 79 dashes on
  // row 24, so 70 dashes and the "+" remain.
  screen.Locate(24, 1);
  screen.Print("on row 24");
  EXPECT_EQ(Output(),
            "row 24\n"
            "row 25, then all rows scroll\n"
            "on row 25 again\n" +
                std::string(79, '-') + "+\n" +
                "next\n"
                "on row 24" +
                std::string(70, '-') + "+\n");
}

TEST_F(TranscriptTest, ControlBytesAndBoxCharactersComeOutAsGlyphs) {
  screen.PrintLine(std::string("ESC\x1b FF\x0c smile\x01 arrow\x19 ", 24));
  screen.PrintLine("\xC9\xCD\xBB \x11\xC4\xC4 \xDB");
  // The length is passed because a plain C string would end at the NUL. NUL comes out as a blank,
  // and the final 0xFF is dropped like a trailing blank.
  screen.PrintLine(std::string("nul\0 and 255\xFF", 13));
  EXPECT_EQ(Output(),
            "ESC\u2190 FF\u2640 smile\u263A arrow\u2193\n"
            "\u2554\u2550\u2557 \u25C4\u2500\u2500 \u2588\n"
            "nul  and 255\n");
}

TEST(PlainKeyboardTest, EveryPollIsAKeyAndWaitingTakesNoTime) {
  PlainKeyboard keyboard;
  auto start = std::chrono::steady_clock::now();
  keyboard.WaitForInput(60000);
  // A minute asked for; a tenth of a second allows for the slowest machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  EXPECT_EQ(keyboard.Poll(), "\r");
  EXPECT_EQ(keyboard.Poll(), "\r");
}

}  // namespace
}  // namespace trov

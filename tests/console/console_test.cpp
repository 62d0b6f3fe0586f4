/*
 * Checks the console's waits, the events served during them, FileExists and the key helpers
 * against simulated devices. SteppedRig keeps the screen as it stood at each look for a key,
 * TestMachine supplies scripted keys and a folder for files, and DelayRig replaces the clock with
 * one that has a limit. Tests build their own rigs, and the tables that need one build it per
 * case, so that no count or file carries over.
 */
#include "console/console.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/stepped_keyboard.h"
#include "platform/failure.h"
#include "support/expected_screen.h"
#include "support/failure_code.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::ScreenMatchesText;
using test::ScreenText;
using test::SteppedRig;
using test::TestMachine;

using test::FailureCode;

// --- HitAnyKey, WaitKey ------------------------------------------------------------------

TEST(HitAnyKey, AtAPlaceShowsThePromptThereAndBlanksItAfterTheKey) {
  // The X in column 25 and the Y in column 56 enclose the prompt's 30 columns, 26 to 55. Printing
  // or blanking one column too many would destroy one of them.
  SteppedRig rig;
  Screen& screen = rig.tm.screen;
  screen.Locate(24, 25);
  screen.Print("X");
  screen.Locate(24, 56);
  screen.Print("Y");
  // Moves the cursor away, so that the prompt can only land in the right place through the
  // arguments.
  screen.Locate(3, 3);
  rig.keyboard.Idle(2);
  rig.keyboard.Press("a");

  HitAnyKey(rig.cx, 24, 26);

  // Two idle looks and the one that finds the key.
  ASSERT_EQ(rig.keyboard.seen.size(), 3u);
  EXPECT_TRUE(ScreenMatchesText(
      rig.keyboard.seen.back(),
      ScreenText({{24, std::string(24, ' ') + "X < Hit any Key to Continue! > Y"}})));
  EXPECT_TRUE(ScreenMatchesText(
      screen, ScreenText({{24, std::string(24, ' ') + "X" + std::string(30, ' ') + "Y"}})));
  EXPECT_EQ(screen.row(), 24);
  EXPECT_EQ(screen.column(), 56);
  // Checks the other two values of each cell as well, which the characters alone would not show.
  for (int c = 26; c <= 55; ++c) EXPECT_EQ(screen.At(24, c), (Cell{' ', 15, 4})) << c;
  EXPECT_EQ(rig.keyboard.pending(), 0u);
  EXPECT_GE(rig.tm.display.presents, 2) << "the waiting screen was never shown";
  EXPECT_TRUE(rig.tm.display.Shows(screen)) << "the blanked prompt waits for the next wait";
}

TEST(HitAnyKey, AtTheCursorFollowsTheTextAndLeavesTheCursorWhereThePromptBegan) {
  SteppedRig rig;
  Screen& screen = rig.tm.screen;
  screen.Locate(10, 1);
  screen.Print("Level 5 done.");
  rig.keyboard.Idle();
  rig.keyboard.Press("\r");

  // Zeros ask for the prompt at the cursor. The text has 13 characters, so the prompt starts in
  // column 14 and the cursor must come back there.
  HitAnyKey(rig.cx, 0, 0);

  EXPECT_TRUE(ScreenMatchesText(rig.keyboard.seen.back(),
                                ScreenText({{10, "Level 5 done. < Hit any Key to Continue! > "}})));
  EXPECT_TRUE(ScreenMatchesText(screen, ScreenText({{10, "Level 5 done."}})));
  EXPECT_EQ(screen.row(), 10);
  EXPECT_EQ(screen.column(), 14);
  EXPECT_TRUE(rig.tm.display.Shows(screen)) << "the erased prompt waits for the next wait";
}

TEST(HitAnyKey, AtTheCursorEndingInColumn80ComesBackToWhereThePromptBegan) {
  SteppedRig rig;
  Screen& screen = rig.tm.screen;
  screen.Locate(7, 1);
  // Fifty dots leave exactly the 30 columns the prompt needs, 51 to 80. Its last character fills
  // the row, and the way back must still end in column 51 of row 7, not on row 8.
  screen.Print(std::string(50, '.'));
  rig.keyboard.Press(" ");

  HitAnyKey(rig.cx, 0, 0);

  EXPECT_TRUE(ScreenMatchesText(
      rig.keyboard.seen.back(),
      ScreenText({{7, std::string(50, '.') + " < Hit any Key to Continue! > "}})));
  EXPECT_TRUE(ScreenMatchesText(screen, ScreenText({{7, std::string(50, '.')}})));
  EXPECT_EQ(screen.row(), 7);
  EXPECT_EQ(screen.column(), 51);
}

TEST(HitAnyKey, AnExtendedKeySatisfiesIt) {
  TestMachine tm;
  tm.keyboard.PressExtended(scan_code::kUp);
  tm.keyboard.Press("z");
  HitAnyKey(tm.cx, 24, 26);
  // Only the "z" may remain; a wait that took one byte of the arrow would leave the other to
  // answer the next prompt.
  EXPECT_EQ(tm.keyboard.pending(), 1u) << "both bytes of the arrow are one key";
}

TEST(WaitKey, ReturnsTheNextKeyWithBothBytesOfAnExtendedKey) {
  TestMachine tm;
  tm.keyboard.PressExtended(scan_code::kLeft);
  tm.keyboard.Press("q");
  // The length is given because the text begins with a zero byte, at which a plain C string would
  // end.
  EXPECT_EQ(WaitKey(tm.cx), std::string("\0\x4B", 2));
  EXPECT_EQ(WaitKey(tm.cx), "q");
}

TEST(WaitKey, KeepsPollingAndServingEventsUntilAKeyComes) {
  SteppedRig rig;
  int routine_runs = 0;
  rig.cx.queue_low_routine = [&](Context&) { ++routine_runs; };
  rig.tm.speaker.pending_events = 1;
  rig.keyboard.Idle(3);
  rig.keyboard.Press("k");
  EXPECT_EQ(WaitKey(rig.cx), "k");
  // Three idle looks and the one that finds the key; the single pending event is served once in
  // the course of them.
  EXPECT_EQ(rig.keyboard.seen.size(), 4u);
  EXPECT_EQ(routine_runs, 1);
  EXPECT_GE(rig.tm.display.presents, 3);
}

// --- Delay -------------------------------------------------------------------------------

// The simulated clock, but a Delay that sleeps far too long fails instead of hanging.
class BoundedClock : public test::SimulatedClock {
 public:
  void Sleep(int milliseconds) override {
    // Sleeps first, so that the total includes this call. The limit of 10 seconds is well above
    // the longest delay tested, 3 seconds, and the exception ends a loop that would otherwise run
    // on.
    SimulatedClock::Sleep(milliseconds);
    if (slept_seconds() > 10) throw std::runtime_error("Delay did not return");
  }
};

// Members are built in the order they are declared: tm and clock must come before machine, which
// is made from them, and machine before cx.
struct DelayRig {
  TestMachine tm;
  BoundedClock clock;
  Machine machine{tm.screen, tm.keyboard, tm.display, clock,
                  tm.files,  tm.speaker,  tm.printer, tm.notices};
  Context cx{machine, {}, {}, false};
};

TEST(Delay, WaitsTheGivenTime) {
  struct Case {
    float seconds;
    double at_least, at_most;
  };
  // The upper limits allow 0.03 seconds for the last step of the wait. For zero and negative times
  // both limits are 0, so no time at all may be slept.
  const std::vector<Case> cases = {
      {1.0f, 0.99, 1.03}, {0.25f, 0.24, 0.28}, {3.0f, 2.99, 3.03}, {0.0f, 0, 0}, {-2.0f, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    // A new rig per case, because the clock adds up all its sleeps.
    DelayRig rig;
    Delay(rig.cx, c.seconds);
    EXPECT_GE(rig.clock.slept_seconds(), c.at_least);
    EXPECT_LE(rig.clock.slept_seconds(), c.at_most);
  }
}

TEST(Delay, StartedJustBeforeMidnightEndsAtTheRollover) {
  DelayRig rig;
  // Half a second is left of the day's 86400, so a delay of one second crosses midnight and must
  // end after about 0.5 seconds of sleep.
  rig.clock.Set("12-23-2026", 86399.5);
  Delay(rig.cx, 1);
  // The readings jump from 86399.5 to about 0: far more than a second apart.
  EXPECT_GE(rig.clock.slept_seconds(), 0.49);
  EXPECT_LE(rig.clock.slept_seconds(), 0.53);
  EXPECT_LT(rig.clock.SecondsSinceMidnight(), 0.05f);
}

TEST(Delay, KeepsServingTheTunesTrigger) {
  DelayRig rig;
  int routine_runs = 0;
  rig.cx.queue_low_routine = [&](Context&) { ++routine_runs; };
  rig.tm.speaker.pending_events = 2;
  Delay(rig.cx, 1);
  // Both events must be served within the one delay.
  EXPECT_EQ(routine_runs, 2);
  EXPECT_GT(rig.tm.display.presents, 0);
}

// --- ServiceEvents -----------------------------------------------------------------------

TEST(ServiceEvents, RunsTheQueueLowRoutineOncePerTriggerEvent) {
  TestMachine tm;
  int routine_runs = 0;
  tm.cx.queue_low_routine = [&](Context&) { ++routine_runs; };
  tm.speaker.pending_events = 3;
  ServiceEvents(tm.cx);
  EXPECT_EQ(routine_runs, 1);
  // Of these four calls two serve the remaining events and two find none, which makes three runs
  // in all. The screen is presented by all five calls, with or without an event.
  for (int i = 0; i < 4; ++i) ServiceEvents(tm.cx);
  EXPECT_EQ(routine_runs, 3);
  EXPECT_EQ(tm.speaker.pending_events, 0);
  EXPECT_EQ(tm.display.presents, 5);
}

TEST(ServiceEvents, AnEventDuringTheRoutineWaitsUntilItHasReturned) {
  TestMachine tm;
  int routine_runs = 0;
  // The routine calls ServiceEvents while the second event is pending. That inner call must leave
  // the event alone, so the count is 1 after the first outer call and 2 after the second.
  tm.cx.queue_low_routine = [&](Context& cx) {
    ++routine_runs;
    ServiceEvents(cx);  // a wait inside the routine must not run it again
  };
  tm.speaker.pending_events = 2;
  ServiceEvents(tm.cx);
  EXPECT_EQ(routine_runs, 1);
  ServiceEvents(tm.cx);
  EXPECT_EQ(routine_runs, 2) << "the second trigger was lost";
}

TEST(ServiceEvents, AFailingRoutineDoesNotBlockLaterEvents) {
  TestMachine tm;
  int routine_runs = 0;
  tm.cx.queue_low_routine = [&](Context&) {
    // Fails on its first run only. Whatever marks the routine as running must be cleared when the
    // exception passes, or the second event would never be served.
    if (++routine_runs == 1) Raise(error_code::kIllegalFunctionCall);
  };
  tm.speaker.pending_events = 2;
  EXPECT_EQ(FailureCode([&] { ServiceEvents(tm.cx); }), 5);
  ServiceEvents(tm.cx);
  EXPECT_EQ(routine_runs, 2);
}

// --- FileExists --------------------------------------------------------------------------

TEST(FileExists, MissingFileIsZeroAndNothingIsCreated) {
  TestMachine tm;
  std::filesystem::create_directory(tm.dir / "trovdata");
  EXPECT_EQ(FileExists(tm.cx, "TrovData\\Trov5.DAT"), 0);
  EXPECT_EQ(FileExists(tm.cx, "MailCntl.dat"), 0);
  EXPECT_TRUE(std::filesystem::is_empty(tm.dir / "trovdata"));
  EXPECT_FALSE(tm.HasFile("MailCntl.dat"));
  // Number 1 is free again, so the test for the file has left nothing open.
  EXPECT_EQ(tm.files.FreeFile(), 1);
}

TEST(FileExists, ALinkToNothingIsZeroAndNothingIsMadeOrRemoved) {
  TestMachine tm;
  test::TempDir elsewhere;
  std::filesystem::create_directory(tm.dir / "trovdata");
  // Opening the link in a way that creates files would make the target in the other folder, so
  // that folder is checked as well as the link.
  std::filesystem::create_symlink(elsewhere / "Trov6.dat", tm.dir / "trovdata" / "Trov6.dat");
  EXPECT_EQ(FileExists(tm.cx, "TrovData\\Trov6.dat"), 0);
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
  EXPECT_TRUE(std::filesystem::is_symlink(tm.dir / "trovdata" / "Trov6.dat"));
}

// What FileExists answers, run in a child under an account that may only
// read the game's folder: "1", "0" or "E" and the error code, per name.
std::string AnswersOfAReader(TestMachine& tm, const std::vector<std::string>& names) {
  // A process that has given up root cannot take it back, so the questions are asked in a child
  // and the answers come back through a pipe.
  int answers[2];
  if (pipe(answers) != 0) return "no pipe";
  pid_t child = fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    std::string text;
    // The user id goes last: without root the calls for the groups would be refused.
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
      text = "could not become an unprivileged account";
    } else {
      for (const std::string& name : names) {
        // When FileExists raises, nothing is appended inside the lambda, so the text gets the
        // error code alone.
        int code = FailureCode([&] { text += std::to_string(FileExists(tm.cx, name)); });
        if (code != 0) text += "E" + std::to_string(code);
        text += " ";
      }
    }
    ssize_t ignored = write(answers[1], text.data(), text.size());
    (void)ignored;
    // Leaves without running the exit handlers or flushing the output buffers that the child has
    // copied from the test program.
    _exit(0);
  }
  // The parent's own writing end must be closed, or the read loop below would never see the end of
  // the data.
  close(answers[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(answers[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(answers[0]);
  int status = 0;
  // Waits only after reading to the end, so a child held up by a full pipe cannot block both
  // processes.
  waitpid(child, &status, 0);
  return text;
}

TEST(FileExists, NeedsOnlyTheRightToRead) {
  if (geteuid() != 0) GTEST_SKIP() << "running as another account needs root";
  TestMachine tm;
  test::TempDir elsewhere;
  tm.WriteFile("Trov.CFG", "The Trov\r\n");
  tm.WriteFile("TrovData/Trov1.DAT", std::string(2000, 'x'));
  tm.WriteFile("Empty.dat", "");
  std::filesystem::create_symlink(elsewhere / "Gone.dat", tm.dir / "Gone.dat");
  for (const char* name : {"Trov.CFG", "TrovData/Trov1.DAT", "Empty.dat"}) {
    chmod((tm.dir / name).c_str(), 0444);
  }
  chmod((tm.dir / "TrovData").c_str(), 0555);
  chmod(tm.dir.path().c_str(), 0555);
  // Open to all, so that a target wrongly made through the link would succeed and be noticed
  // below.
  chmod(elsewhere.path().c_str(), 0777);

  EXPECT_EQ(AnswersOfAReader(
                tm, {"Trov.CFG", "TrovData\\TROV1.DAT", "Missing.dat", "Gone.dat", "Empty.dat"}),
            "1 1 0 0 0 ");
  // Nothing made, nothing removed: the empty file stays where it may not be deleted.
  EXPECT_EQ(test::RegularFilesUnder(tm.dir.path()),
            (std::set<std::string>{"Trov.CFG", "TrovData/Trov1.DAT", "Empty.dat"}));
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
  EXPECT_EQ(tm.ReadFile("Trov.CFG"), "The Trov\r\n");
}

TEST(FileExists, APipeIsError75AtOnceAndStays) {
  TestMachine tm;
  // Opening a pipe to read normally blocks until a writer comes, and here none does.
  ASSERT_EQ(mkfifo((tm.dir / "Trov.CFG").c_str(), 0666), 0);
  alarm(20);  // a hang stops the run rather than pass
  EXPECT_EQ(FailureCode([&] { FileExists(tm.cx, "Trov.CFG"); }), 75);
  alarm(0);
  EXPECT_TRUE(std::filesystem::is_fifo(tm.dir / "Trov.CFG"));
  EXPECT_EQ(tm.files.FreeFile(), 1);
}

TEST(FileExists, EmptyFileIsZeroAndDeleted) {
  TestMachine tm;
  tm.WriteFile("Mail.dat", "");
  // The name differs in case from the file on disk, which must still be found and removed.
  EXPECT_EQ(FileExists(tm.cx, "MAIL.DAT"), 0);
  EXPECT_TRUE(std::filesystem::is_empty(tm.dir.path()));
}

TEST(FileExists, FileWithABytesIsOneAndUnchanged) {
  TestMachine tm;
  // One byte of any value is content; so are the 230 zero bytes below.
  tm.WriteFile("trovdata/Trov5.dat", "\x1A");
  tm.WriteFile("Trov.Log", std::string(230, '\0'));
  EXPECT_EQ(FileExists(tm.cx, "TrovData\\TROV5.DAT"), 1);
  EXPECT_EQ(FileExists(tm.cx, "trov.log"), 1);
  EXPECT_EQ(tm.ReadFile("trovdata/Trov5.dat"), "\x1A");
  EXPECT_EQ(tm.ReadFile("Trov.Log"), std::string(230, '\0'));
  // No second file may appear under the spelling that was asked for.
  EXPECT_FALSE(tm.HasFile("trovdata/TROV5.DAT"));
  EXPECT_FALSE(tm.HasFile("trov.log"));
}

TEST(FileExists, UsesTheNextFreeNumberAndLeavesOpenFilesAlone) {
  TestMachine tm;
  tm.WriteFile("Trov.Log", "x");
  tm.files.OpenRandom(1, "Trov.Log", 115);
  // Number 1 is taken, so the question has to use 2 and give it back.
  EXPECT_EQ(FileExists(tm.cx, "Trov.CFG"), 0);
  EXPECT_TRUE(tm.files.IsOpen(1));
  EXPECT_EQ(tm.files.FreeFile(), 2);
  tm.files.CloseAll();
}

TEST(FileExists, MissingFolderIsAFailure76) {
  TestMachine tm;
  // A missing folder is an error, unlike a missing file in a folder that exists, which gives 0.
  EXPECT_EQ(FailureCode([&] { FileExists(tm.cx, "NoSuch\\Game1.dat"); }), 76);
  EXPECT_TRUE(std::filesystem::is_empty(tm.dir.path()));
  EXPECT_EQ(tm.files.FreeFile(), 1);
}

// --- kBackErase, UpperKey -----------------------------------------------------------------

TEST(PrintBackErase, ErasesTheCharacterLeftOfTheCursor) {
  struct Case {
    const char* what;
    std::string text;  // printed from row 5, column 1
    bool line_end;     // then the cursor goes to row 6, column 1
    int want_column;   // on row 5
    std::string want_row5;
  };
  const std::vector<Case> cases = {
      {"mid-row", "abc", false, 3, "ab"},
      {"after a held wrap", std::string(80, 'a'), false, 80, std::string(79, 'a')},
      {"from column 1 to the row above", std::string(80, 'b'), true, 80, std::string(79, 'b')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestMachine tm;
    tm.screen.Locate(5, 1);
    tm.screen.Print(c.text);
    // After 80 characters the cursor is still on row 5. LineEnd takes it to row 6, column 1, from
    // where the erase must go back up to column 80.
    if (c.line_end) tm.screen.LineEnd();
    PrintBackErase(tm.cx);
    EXPECT_EQ(tm.screen.row(), 5);
    EXPECT_EQ(tm.screen.column(), c.want_column);
    std::string want = c.want_row5;
    // RowText returns all 80 columns, so the expected text is padded with blanks.
    want.resize(80, ' ');
    EXPECT_EQ(tm.screen.RowText(5), want);
    EXPECT_EQ(tm.screen.RowText(6), std::string(80, ' '));
  }
}

TEST(UpperKey, RaisesOnlyTheLettersOfOrdinaryKeys) {
  // "{" comes directly after "z" in ASCII and would show a range one too wide. The byte 0x82 lies
  // outside ASCII and must stay as it is, and an empty key stays empty.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a", "A"},
      {"z", "Z"},
      {"Q", "Q"},
      {"1", "1"},
      {"{", "{"},
      {"\x82", "\x82"},
      {"", ""},
      {ExtendedKey(104), ExtendedKey(104)},  // Alt+F1 (0, 'h') must not become Up (0, 'H')
      {ExtendedKey('k'), ExtendedKey('k')},
  };
  for (const auto& [key, upper] : cases) EXPECT_EQ(UpperKey(key), upper);
}

}  // namespace
}  // namespace trov

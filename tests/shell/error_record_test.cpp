/*
 * Checks the error record in stages: the words for an error code, the seven lines built from a
 * program state and a failure, and the write that shows those lines on the screen and appends them
 * to TROVUTIL.ERR. The last tests go through RunUnderErrorTrap, which turns a thrown Failure into
 * a status, a flag for whether the record was written, and a text for standard error. To make a
 * file operation fail, a test puts its own host under a new Files object and builds a Machine and
 * Context around it, with the other devices taken from the TestMachine. MenuContext supplies the
 * state whose values RecordText has fixed in its text, so the two change together.
 */
#include "shell/error_record.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <ostream>

#include "shell/error_trap.h"
#include "support/expected_screen.h"
#include "support/hostile_text.h"
#include "support/test_machine.h"

namespace trov {
namespace {

struct DescriptionCase {
  int code;
  std::string_view description;
};

// googletest picks this overload up by argument lookup to print a failing parameter; without it
// the struct would be shown as raw bytes.
void PrintTo(const DescriptionCase& c, std::ostream* os) { *os << "code " << c.code; }

class ErrorDescriptionTest : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(ErrorDescriptionTest, NamesTheCode) {
  EXPECT_EQ(ErrorDescription(GetParam().code), GetParam().description) << GetParam().code;
}

// Each description brings its own leading blank and dots, because the record puts it straight
// after the number: 53 gives "Error #= 53 ..... File not found!". A code without words gives an
// empty string, never a placeholder, so its line ends at the number.
INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorDescriptionTest,
    ::testing::Values(
        DescriptionCase{5, " ..... Illegal function call"}, DescriptionCase{6, " ..... Overflow"},
        DescriptionCase{7, " ..... Out of memory"},
        DescriptionCase{9, " ..... Subscript out of range"},
        DescriptionCase{11, " ..... Division by zero"},
        DescriptionCase{14, " ..... Out of string space"},
        DescriptionCase{24, " ..... Communications Device Timeout!"},
        DescriptionCase{25, " ..... Device fault [Connection lost!]"},
        DescriptionCase{51, " ..... Internal error!"},
        DescriptionCase{52, " ..... Bad file name or number"},
        DescriptionCase{53, " ..... File not found!"},
        DescriptionCase{55, " ..... File already open"},
        DescriptionCase{57, " ..... Device I/O Error .. Com overrun"},
        DescriptionCase{58, " ..... File already exists"}, DescriptionCase{61, " ..... Disk Full!"},
        DescriptionCase{62, " ..... Input past end of file"},
        DescriptionCase{64, " ..... Bad file name"},
        DescriptionCase{68, " ..... Device unavailable"},
        DescriptionCase{69, " ..... Communication-buffer overflow"},
        DescriptionCase{70, " ..... Permission denied"},
        DescriptionCase{71, " ..... Disk not ready"},
        DescriptionCase{72, " ..... Disk media error!"},
        DescriptionCase{75, " ..... Path/File access error"},
        DescriptionCase{76, " ..... Path not found"},
        DescriptionCase{250, " ..... Inactive User, Software Timeout!"},
        // Codes the record gives no words for.
        DescriptionCase{0, ""}, DescriptionCase{13, ""}, DescriptionCase{54, ""},
        DescriptionCase{59, ""}, DescriptionCase{63, ""}, DescriptionCase{67, ""},
        DescriptionCase{249, ""}, DescriptionCase{251, ""}, DescriptionCase{-53, ""}));

ProgramState MenuContext() {
  ProgramState state;
  state.LastModule = "TrovUtil";
  state.LastRoutine = "MenuLogic Sub";
  state.BugSW = 0;
  return state;
}

TEST(ErrorRecordLinesTest, SevenLinesForACodeWithADescription) {
  // The comparison needs the same array type on both sides, so a record with another number of
  // lines would not compile here.
  std::array<std::string, 7> expected = {
      "  ********* START OF ERROR RECORD **********",
      "  On 12-23-2026 at 12:00:00 by User ... ",
      "    Last Module was TrovUtil",
      "    Last Subroutine MenuLogic Sub",
      "    BugSW was  0",
      "  Runtime Reported --- Error #= 53 ..... File not found!",
      "  Error Line #= 120",
  };
  EXPECT_EQ(ErrorRecordLines(MenuContext(), 53, 120, "12-23-2026", "12:00:00"), expected);
}

TEST(ErrorRecordLinesTest, SevenLinesForACodeWithoutADescription) {
  ProgramState state;
  state.LastModule = "TrovFix";
  state.LastRoutine = "MakeTrov Sub";
  state.BugSW = 4;
  // Code 13 has no description, so its line must end at the number with no blank or dots after it.
  // A location of 0 is still printed, not left out.
  std::array<std::string, 7> expected = {
      "  ********* START OF ERROR RECORD **********",
      "  On 01-31-2027 at 23:05:09 by User ... ",
      "    Last Module was TrovFix",
      "    Last Subroutine MakeTrov Sub",
      "    BugSW was  4",
      "  Runtime Reported --- Error #= 13",
      "  Error Line #= 0",
  };
  EXPECT_EQ(ErrorRecordLines(state, 13, 0, "01-31-2027", "23:05:09"), expected);
}

TEST(ErrorRecordLinesTest, NothingAnnouncedLeavesTheLabelsBare) {
  // A default ProgramState has empty names and a BugSW of 0. The labels keep their trailing blank
  // and the lines their places.
  auto lines = ErrorRecordLines(ProgramState{}, 61, 42, "12-23-2026", "12:00:00");
  EXPECT_EQ(lines[2], "    Last Module was ");
  EXPECT_EQ(lines[3], "    Last Subroutine ");
  EXPECT_EQ(lines[4], "    BugSW was  0");
}

TEST(ErrorRecordLinesTest, BugSWAndTheLocationAreNumberText) {
  struct Case {
    float bug_sw;
    const char* line;
  };
  // A number that is not negative has a blank where the minus sign would stand, so 3 gives two
  // blanks after "was" and -1 gives one. A fraction below one has no zero before its point: 0.5
  // becomes ".5".
  for (const Case& c : {Case{0, "    BugSW was  0"}, Case{3, "    BugSW was  3"},
                        Case{0.5f, "    BugSW was  .5"}, Case{26, "    BugSW was  26"},
                        Case{-1, "    BugSW was -1"}, Case{2.25f, "    BugSW was  2.25"}}) {
    ProgramState state;
    state.BugSW = c.bug_sw;
    EXPECT_EQ(ErrorRecordLines(state, 5, 1, "", "")[4], c.line);
  }
  // The largest signed 32-bit number must come out digit for digit. Passed through a float, as
  // BugSW is, it would round to 2147483648.
  EXPECT_EQ(ErrorRecordLines(ProgramState{}, 5, 2147483647L, "", "")[6],
            "  Error Line #= 2147483647");
}

// Builds the text as the file holds it, with a CR LF after every line, while ErrorRecordLines
// gives lines without ends. The two lines that depend on the failure are passed in whole, and a
// test with another routine name has to patch the result.
std::string RecordText(const std::string& date, const std::string& time, const char* error_line,
                       const char* location_line) {
  return "  ********* START OF ERROR RECORD **********\r\n"
         "  On " +
         date + " at " + time +
         " by User ... \r\n"
         "    Last Module was TrovUtil\r\n"
         "    Last Subroutine MenuLogic Sub\r\n"
         "    BugSW was  0\r\n" +
         std::string(error_line) + "\r\n" + location_line + "\r\n";
}

TEST(WriteErrorRecordTest, ShowsTheRecordBelowTheScreenAndAppendsIt) {
  test::TestMachine tm;
  tm.cx.state = MenuContext();
  // The text starts away from column 1 and its line end moves the cursor to row 6, where the
  // record is to begin.
  tm.screen.Locate(5, 20);
  tm.screen.PrintLine("Purging idle players");

  WriteErrorRecord(tm.cx, Failure(53, 120));

  EXPECT_TRUE(test::ScreenMatches(tm.screen, "shell/error_record_screen.txt"));
  // Seven lines from row 6 fill rows 6 to 12, and the last line end leaves the cursor at the start
  // of row 13.
  EXPECT_EQ(tm.screen.row(), 13);
  EXPECT_EQ(tm.screen.column(), 1);
  EXPECT_EQ(tm.ReadFile("TROVUTIL.ERR"),
            RecordText("12-23-2026", "12:00:00",
                       "  Runtime Reported --- Error #= 53 ..... File not found!",
                       "  Error Line #= 120"));
}

TEST(WriteErrorRecordTest, TwoFailuresLeaveTwoRecordsOlderFirst) {
  std::string older =
      RecordText("12-23-2026", "12:00:00", "  Runtime Reported --- Error #= 61 ..... Disk Full!",
                 "  Error Line #= 7");
  std::string newer = RecordText("12-24-2026", "08:30:00", "  Runtime Reported --- Error #= 13",
                                 "  Error Line #= 250");
  test::TestMachine tm;
  tm.cx.state = MenuContext();
  WriteErrorRecord(tm.cx, Failure(61, 7));
  // The time is given in seconds since midnight: 8 * 3600 + 30 * 60 = 30600, which the record
  // shows as 08:30:00. Moving the clock between the two writes shows that each record takes the
  // time of its own write.
  tm.clock.Set("12-24-2026", 8 * 3600 + 30 * 60);
  WriteErrorRecord(tm.cx, Failure(13, 250));
  EXPECT_EQ(tm.ReadFile("TROVUTIL.ERR"), older + newer);
}

TEST(WriteErrorRecordTest, AppendsToAnExistingFileOfAnySpelling) {
  test::TestMachine tm;
  tm.cx.state = MenuContext();
  // The name differs from TROVUTIL.ERR only in case. The record must go to the file already there,
  // behind its old text.
  tm.WriteFile("TrovUtil.err", "earlier\r\n");
  WriteErrorRecord(tm.cx, Failure(53, 120));
  EXPECT_EQ(tm.ReadFile("TrovUtil.err"),
            "earlier\r\n" + RecordText("12-23-2026", "12:00:00",
                                       "  Runtime Reported --- Error #= 53 ..... File not found!",
                                       "  Error Line #= 120"));
  EXPECT_FALSE(tm.HasFile("TROVUTIL.ERR"));
}

TEST(WriteErrorRecordTest, ClosesEveryOpenFile) {
  test::TestMachine tm;
  // The numbers 1, 2 and 7 leave a gap, so closing must not stop at the first unused number.
  tm.files.OpenRandom(1, "Trov.Log", 115);
  tm.files.OpenOutput(2, "Junk1.dat");
  tm.files.OpenRandom(7, "MailCntl.dat", 118);
  tm.files.Write(2, "pending");

  WriteErrorRecord(tm.cx, Failure(6, 1));

  for (int number : {1, 2, 7}) EXPECT_FALSE(tm.files.IsOpen(number)) << number;
  // Number 1 is free again, so neither the files closed here nor the error file itself still holds
  // it.
  EXPECT_EQ(tm.files.FreeFile(), 1);
  EXPECT_EQ(tm.ReadFile("Junk1.dat"), "pending");
}

// Closes the file, but reports the close as failed once asked to.
class FailingCloseHost : public PosixFiles {
 public:
  // The descriptor is really closed before the failure is reported, so nothing leaks. The flag
  // clears itself, so one close fails and the later close of the error file succeeds.
  int Close(int fd) override {
    PosixFiles::Close(fd);
    if (!fail_next) return 0;
    fail_next = false;
    errno = EIO;
    return -1;
  }
  bool fail_next = false;
};

TEST(WriteErrorRecordTest, AFileThatWillNotCloseDoesNotStopTheRecord) {
  test::TestMachine tm;
  FailingCloseHost host;
  Files files(host, tm.dir.path().string());
  // This Machine uses the test's own Files in place of tm.files. Both work in the same directory,
  // so tm.ReadFile sees what is written through the failing host.
  Machine machine{tm.screen, tm.keyboard, tm.display, tm.clock,
                  files,     tm.speaker,  tm.printer, tm.notices};
  Context cx{machine, MenuContext(), {}, false};
  files.OpenOutput(1, "Junk.dat");
  // Set after the open, so that the failure is kept for the close that WriteErrorRecord makes.
  host.fail_next = true;

  WriteErrorRecord(cx, Failure(72, 9));

  // The file number is given up even though the close was reported as failed.
  EXPECT_FALSE(files.IsOpen(1));
  EXPECT_EQ(tm.ReadFile("TROVUTIL.ERR"),
            RecordText("12-23-2026", "12:00:00",
                       "  Runtime Reported --- Error #= 72 ..... Disk media error!",
                       "  Error Line #= 9"));
}

// The error file refuses the record: its open fails, or its write puts down
// half the bytes and then fails, as a full disk does.
class RefusingErrorFileHost : public PosixFiles {
 public:
  // A refused open returns before PosixFiles is reached, so it neither creates nor changes the
  // file. After a normal open the descriptor is kept, because WriteAt is given no path by which to
  // know the error file.
  int Open(const std::string& path, int flags, mode_t mode) override {
    if (open_error != 0 && IsErrorFile(path)) {
      errno = open_error;
      return -1;
    }
    int fd = PosixFiles::Open(path, flags, mode);
    if (IsErrorFile(path)) error_fd = fd;
    return fd;
  }
  // Only the error file's descriptor is affected. Half of the bytes really reach the disk, 100 of
  // 200 for example, so the caller has a partial record to remove.
  ssize_t WriteAt(int fd, const void* buffer, size_t size, off_t offset) override {
    if (write_error == 0 || fd != error_fd) return PosixFiles::WriteAt(fd, buffer, size, offset);
    PosixFiles::WriteAt(fd, buffer, size / 2, offset);
    errno = write_error;
    return -1;
  }
  // Zero in either field means that the operation works normally; other values become errno.
  int open_error = 0;
  int write_error = 0;

 private:
  static bool IsErrorFile(const std::string& path) {
    // "TROVUTIL.ERR" has 12 characters. The size is tested first because size() - 12 would wrap
    // round for a shorter path and substr would throw.
    return path.size() >= 12 && path.substr(path.size() - 12) == "TROVUTIL.ERR";
  }
  int error_fd = -1;
};

TEST(ErrorTrapTest, ARecordTheFileRefusesStillReachesTheScreenAndStandardError) {
  struct Case {
    const char* name;
    bool folder;
    int open_error;
    int write_error;
    const char* why;
  };
  // The folder case forces no error: a directory with the file's name makes the real open fail.
  // The other two rely on the host, one at the open and one at the write.
  const Case cases[] = {
      {"a folder", true, 0, 0, "Is a directory"},
      {"no permission", false, EACCES, 0, "Permission denied"},
      {"a full disk", false, 0, ENOSPC, "No space left on device"},
  };
  const std::string record_text =
      RecordText("12-23-2026", "12:00:00",
                 "  Runtime Reported --- Error #= 53 ..... File not found!", "  Error Line #= 120");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestMachine tm;
    RefusingErrorFileHost host;
    host.open_error = c.open_error;
    host.write_error = c.write_error;
    Files files(host, tm.dir.path().string());
    Machine machine{tm.screen, tm.keyboard, tm.display, tm.clock,
                    files,     tm.speaker,  tm.printer, tm.notices};
    Context cx{machine, MenuContext(), {}, false};
    if (c.folder) std::filesystem::create_directory(tm.dir / "TROVUTIL.ERR");
    // The earlier text shows that a failed write cuts the file back to its old length, not to
    // nothing.
    if (c.write_error != 0) tm.WriteFile("TROVUTIL.ERR", "earlier\r\n");
    tm.screen.Locate(5, 1);

    TrapOutcome outcome = RunUnderErrorTrap(
        cx, [] { throw Failure(53, 120); }, false);

    EXPECT_EQ(outcome.status, kExitFailure);
    EXPECT_FALSE(outcome.record_written);
    std::string because =
        std::string("The error record could not be written to TROVUTIL.ERR: ") + c.why;
    std::string stderr_text = record_text;
    // Standard error gets plain line feeds where the file and the screen text use CR LF. The loop
    // ends because a replacement never leaves a new CR LF behind.
    for (size_t at; (at = stderr_text.find("\r\n")) != std::string::npos;) {
      stderr_text.replace(at, 2, "\n");
    }
    EXPECT_EQ(outcome.for_stderr.substr(0, stderr_text.size()), stderr_text);
    // On standard error the message follows the program's name, so its first letter is lower case:
    // "The error" becomes "trovutil: the error".
    EXPECT_NE(outcome.for_stderr.find("trovutil: t" + because.substr(1) + "\n"), std::string::npos)
        << outcome.for_stderr;
    // Rows 5 to 12: the seven lines and the one that says why, blanks kept.
    std::string expected_rows = record_text + "  " + because + "\r\n";
    int row = 5;
    for (size_t start = 0, end; (end = expected_rows.find("\r\n", start)) != std::string::npos;
         start = end + 2, ++row) {
      std::string line = expected_rows.substr(start, end - start);
      // Pads the line with blanks to the full row. The longest one, for the full disk, has 2 + 55
      // + 23 = 80 characters and just fits; resize would cut a longer one without notice.
      line.resize(Screen::kColumns, ' ');
      EXPECT_EQ(tm.screen.RowText(row), line) << "row " << row;
    }
    EXPECT_FALSE(files.IsOpen(1));
    // Whole or not at all: the half record the disk took is cut off again.
    if (c.write_error != 0) {
      EXPECT_EQ(tm.ReadFile("TROVUTIL.ERR"), "earlier\r\n");
    }
  }
}

}  // namespace
}  // namespace trov

namespace trov {
namespace {

// A failure's detail names files of the game's directory, chosen by the game's
// account; standard error gets them escaped, and the record keeps its seven
// lines whatever text its fields hold.
TEST(ErrorTrapTest, HostileTextReachesStandardErrorAndTheRecordEscaped) {
  for (const test::HostileText& h : test::kHostileTexts) {
    SCOPED_TRACE(h.what);
    test::TestMachine tm;
    tm.cx.state = MenuContext();
    // The raw text goes into the record through the routine name here and into the failure's
    // detail below, so both ways out are covered.
    tm.cx.state.LastRoutine = "Sub " + h.raw;
    TrapOutcome outcome = RunUnderErrorTrap(
        tm.cx,
        [&] { throw Failure(75, 120, "cannot open TrovData/" + h.raw + ": Too many levels"); },
        true);
    EXPECT_EQ(outcome.status, kExitFailure);
    std::string escaped_record = RecordText(
        "12-23-2026", "12:00:00", "  Runtime Reported --- Error #= 75 ..... Path/File access error",
        "  Error Line #= 120");
    // Swaps the 13 characters of "MenuLogic Sub" for the escaped name; the rest of the record
    // stays as for MenuContext.
    escaped_record.replace(escaped_record.find("MenuLogic Sub"), 13, "Sub " + h.escaped);
    EXPECT_EQ(tm.ReadFile("TROVUTIL.ERR"), escaped_record);
    std::string last_line = "trovutil: cannot open TrovData/" + h.escaped + ": Too many levels\n";
    // Stops the test before the subtraction below could wrap round on a text that is too short.
    ASSERT_GE(outcome.for_stderr.size(), last_line.size());
    EXPECT_EQ(outcome.for_stderr.substr(outcome.for_stderr.size() - last_line.size()), last_line);
    // Seven record lines and the message make eight line feeds. A raw line end from either field
    // would raise the count.
    EXPECT_EQ(std::count(outcome.for_stderr.begin(), outcome.for_stderr.end(), '\n'), 8);
    std::string without_line_ends = outcome.for_stderr;
    // The line feeds that end the lines are control characters themselves, so they go before the
    // search for others.
    std::erase(without_line_ends, '\n');
    EXPECT_EQ(test::ControlsIn(without_line_ends), "");
  }
}

}  // namespace
}  // namespace trov

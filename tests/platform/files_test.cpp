/*
 * Checks files that are opened under a number and then read or written by records, lines or bytes,
 * on real files in a temporary folder. A number keeps the mode it was opened in, and a call meant
 * for another mode is refused with code 54. Most results are confirmed by closing the number and
 * reading the bytes on disk. The last group replaces the host calls with ones that fail on demand,
 * so a full or broken disk can be tried without having one.
 */
#include "platform/files/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "support/failure_code.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::TestMachine;

using test::FailureCode;

// Gives the paths as they are spelled on disk, relative to the machine's folder. As a set they
// compare equal whatever order the folder is listed in.
std::set<std::string> FilesIn(const TestMachine& tm) {
  return test::RegularFilesUnder(tm.dir.path());
}

// Asks for the end before each line, because LineInput at the end raises 62 and does not return an
// empty line.
std::vector<std::string> ReadAllLines(Files& files, int number) {
  std::vector<std::string> lines;
  while (!files.Eof(number)) lines.push_back(files.LineInput(number));
  return lines;
}

// --- names -------------------------------------------------------------------------------

TEST(FilesNames, DosNameFindsTheFileWhateverItsLetterCase) {
  TestMachine tm;
  tm.WriteFile("trovdata/Trov5.dat", "level five");
  tm.files.OpenInput(1, "TrovData\\TROV5.DAT");
  EXPECT_EQ(tm.files.LineInput(1), "level five");
  tm.files.Close(1);
}

TEST(FilesNames, NewFileTakesTheGivenSpellingInTheExistingFolder) {
  TestMachine tm;
  tm.WriteFile("trovdata/Trov5.dat", "");
  tm.files.OpenRandom(1, "TrovData\\Game7.DAT", 80);
  tm.files.Close(1);
  // The folder keeps its spelling on disk and the new file takes the given one. A second folder
  // named TrovData would show up here.
  EXPECT_EQ(FilesIn(tm), (std::set<std::string>{"trovdata/Trov5.dat", "trovdata/Game7.DAT"}));
}

TEST(FilesNames, ExactSpellingIsPreferredWhenTwoDifferOnlyInCase) {
  TestMachine tm;
  tm.WriteFile("Trov.Log", "mixed");
  tm.WriteFile("TROV.LOG", "upper");
  tm.files.OpenInput(1, "TROV.LOG");
  EXPECT_EQ(tm.files.LineInput(1), "upper");
  // Number 1 is still open, so the two spellings are also shown to work side by side as separate
  // files.
  tm.files.OpenInput(2, "Trov.Log");
  EXPECT_EQ(tm.files.LineInput(2), "mixed");
  tm.files.CloseAll();
}

TEST(FilesNames, BadNamesAreError64) {
  TestMachine tm;
  // The opens take a single name, so wildcards are refused along with malformed names.
  for (const char* name : {"", "..\\x", "a\\\\b", "C:x", "*.dat", "Trov?.dat"}) {
    SCOPED_TRACE(std::string("\"") + name + "\"");
    EXPECT_EQ(FailureCode([&] { tm.files.OpenRandom(1, name, 10); }), 64);
    EXPECT_EQ(FailureCode([&] { tm.files.OpenOutput(1, name); }), 64);
    EXPECT_EQ(FailureCode([&] { tm.files.OpenAppend(1, name); }), 64);
  }
  // The wildcard names are left out of this list; deleting by pattern is the job of KillPattern.
  for (const char* name : {"", "..\\x", "a\\\\b", "C:x"}) {
    EXPECT_EQ(FailureCode([&] { tm.files.Kill(name); }), 64) << name;
  }
  EXPECT_FALSE(tm.files.IsOpen(1));
  // OpenOutput and OpenAppend can create files, so the empty folder shows that names are checked
  // first.
  EXPECT_TRUE(FilesIn(tm).empty());
}

// --- random files ------------------------------------------------------------------------

TEST(FilesRandom, GetReadsRecordsAndZerosPastTheEnd) {
  TestMachine tm;
  tm.WriteFile("Mail.dat", "ABCDEFGHIJ");  // two records of 4 and a partial one
  tm.files.OpenRandom(1, "Mail.dat", 4);
  EXPECT_EQ(tm.files.Get(1, 1), "ABCD");
  EXPECT_EQ(tm.files.Get(1, 2), "EFGH");
  // Record n starts at (n - 1) times the record length. Record 3 starts at byte 8, where 2 of its
  // 4 bytes exist and the rest is filled with zeros.
  EXPECT_EQ(tm.files.Get(1, 3), std::string("IJ\0\0", 4));
  EXPECT_EQ(tm.files.Get(1, 4), std::string(4, '\0'));
  EXPECT_EQ(tm.files.Get(1, 1000), std::string(4, '\0'));
  // Reading record 1000 has not made the file longer; writing is what extends it.
  EXPECT_EQ(tm.files.Lof(1), 10);
  tm.files.Close(1);
  EXPECT_EQ(tm.ReadFile("Mail.dat"), "ABCDEFGHIJ");
}

TEST(FilesRandom, PutWritesWholeRecordsAndExtendsTheFile) {
  TestMachine tm;
  tm.WriteFile("Mail.dat", "ABCDEFGHIJ");
  tm.files.OpenRandom(1, "Mail.dat", 4);
  tm.files.Put(1, 2, "wxyz");
  tm.files.Put(1, 5, "pq");  // a short record is filled with zeros
  // Record 5 covers bytes 16 to 19, so the file grows from 10 bytes to 20. Bytes 10 to 15 were not
  // written by anyone and read as zeros.
  EXPECT_EQ(tm.files.Lof(1), 20);
  EXPECT_EQ(tm.files.Get(1, 5), std::string("pq\0\0", 4));
  tm.files.Close(1);
  EXPECT_EQ(tm.ReadFile("Mail.dat"), std::string("ABCDwxyzIJ\0\0\0\0\0\0pq\0\0", 20));
}

TEST(FilesRandom, MissingFileIsCreatedEmpty) {
  TestMachine tm;
  tm.files.OpenRandom(1, "Trov.Log", 115);
  EXPECT_EQ(tm.files.Lof(1), 0);
  EXPECT_EQ(tm.files.RecordLength(1), 115);
  tm.files.Close(1);
  EXPECT_TRUE(tm.HasFile("Trov.Log"));
  EXPECT_EQ(tm.ReadFile("Trov.Log"), "");
}

TEST(FilesRandom, Errors) {
  TestMachine tm;
  tm.WriteFile("Mail.dat", "ABCD");
  // The same file may be open under two numbers. Having it once as random and once as input lets
  // the cases try calls that do not fit the mode.
  tm.files.OpenRandom(1, "Mail.dat", 4);
  tm.files.OpenInput(2, "Mail.dat");
  struct Case {
    const char* what;
    std::function<void()> action;
    int code;
  };
  // The code 52 covers both a number outside the range and one that is not open, while 55 means
  // that the number is taken. A record that is too long is refused with 59 and not cut to fit.
  const std::vector<Case> cases = {
      {"Get record 0", [&] { tm.files.Get(1, 0); }, 63},
      {"Get record -1", [&] { tm.files.Get(1, -1); }, 63},
      {"Put record 0", [&] { tm.files.Put(1, 0, "abcd"); }, 63},
      {"Put longer than the record", [&] { tm.files.Put(1, 1, "abcde"); }, 59},
      {"record length 0", [&] { tm.files.OpenRandom(3, "Mail.dat", 0); }, 59},
      {"number in use", [&] { tm.files.OpenRandom(1, "Other.dat", 4); }, 55},
      {"number 0", [&] { tm.files.OpenRandom(0, "Other.dat", 4); }, 52},
      {"number 256", [&] { tm.files.OpenRandom(256, "Other.dat", 4); }, 52},
      {"Get on a closed number", [&] { tm.files.Get(9, 1); }, 52},
      {"Lof on a closed number", [&] { tm.files.Lof(9); }, 52},
      {"Get on a text file", [&] { tm.files.Get(2, 1); }, 54},
      {"LineInput on a random file", [&] { tm.files.LineInput(1); }, 54},
      {"Write on a random file", [&] { tm.files.Write(1, "x"); }, 54},
      {"Write on an input file", [&] { tm.files.Write(2, "x"); }, 54},
  };
  for (const Case& c : cases) EXPECT_EQ(FailureCode(c.action), c.code) << c.what;
  tm.files.CloseAll();
  // The refused writes to record 0 and of five bytes must not have touched the file.
  EXPECT_EQ(tm.ReadFile("Mail.dat"), "ABCD");
  // A bad file number has to be noticed before the name is opened, or this file would have been
  // created.
  EXPECT_FALSE(tm.HasFile("Other.dat"));
}

TEST(FilesRandom, MissingFolderIsError76AndCreatesNothing) {
  TestMachine tm;
  EXPECT_EQ(FailureCode([&] { tm.files.OpenRandom(1, "NoSuch\\Game1.dat", 80); }), 76);
  EXPECT_FALSE(tm.files.IsOpen(1));
  // Neither the file nor the missing folder may be created.
  EXPECT_TRUE(std::filesystem::is_empty(tm.dir.path()));
}

TEST(FilesRandom, DirectoryAsFileIsError75) {
  TestMachine tm;
  std::filesystem::create_directory(tm.dir / "trovdata");
  // The folder is found in spite of its case and then refused for being a folder, so the code is
  // 75 and not 53.
  EXPECT_EQ(FailureCode([&] { tm.files.OpenRandom(1, "TrovData", 80); }), 75);
  EXPECT_EQ(FailureCode([&] { tm.files.OpenInput(1, "TrovData"); }), 75);
  EXPECT_EQ(FailureCode([&] { tm.files.OpenOutput(1, "TrovData"); }), 75);
  EXPECT_FALSE(tm.files.IsOpen(1));
}

TEST(FilesRandom, ReadOnlyFileIsError75) {
  // Permission bits do not stop root, so the open below would succeed and the test would fail for
  // the wrong reason.
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  TestMachine tm;
  tm.WriteFile("Trov.Log", "x");
  chmod((tm.dir / "Trov.Log").c_str(), 0444);
  // A random file is opened for writing as well as reading, so read permission alone is not
  // enough.
  EXPECT_EQ(FailureCode([&] { tm.files.OpenRandom(1, "Trov.Log", 115); }), 75);
  EXPECT_FALSE(tm.files.IsOpen(1));
}

// --- text files --------------------------------------------------------------------------

TEST(FilesText, LineInputSplitsAtEveryKindOfLineEnd) {
  struct Case {
    const char* what;
    std::string content;
    std::vector<std::string> lines;
  };
  // CR LF is one line end, but LF CR is two. With 4095 letters the CR is byte 4096 and the LF byte
  // 4097, so the pair is split across a block of 4096; a reader that forgot the CR would return an
  // extra empty line. The literal after \x1A is split because the "e" would otherwise be read as a
  // hex digit.
  const std::vector<Case> cases = {
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"lone LF", "one\ntwo\n", {"one", "two"}},
      {"lone CR", "one\rtwo\r", {"one", "two"}},
      {"last line without line end", "one\r\ntwo", {"one", "two"}},
      {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"LF then CR are two line ends", "\n\r", {"", ""}},
      {"byte 26 ends the file", "one\r\n\x1Ahidden\r\n", {"one"}},
      {"byte 26 inside a line",
       "on\x1A"
       "e\r\n",
       {"on"}},
      {"byte 26 alone", "\x1A", {}},
      {"empty file", "", {}},
      {"other control bytes are kept", "a\tb\x01\x1B\r\n", {"a\tb\x01\x1B"}},
      {"CR LF across the read-ahead",
       std::string(4095, 'a') + "\r\nb",
       {std::string(4095, 'a'), "b"}},
      {"line longer than the read-ahead",
       std::string(9000, 'c') + "\r\nd",
       {std::string(9000, 'c'), "d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestMachine tm;
    tm.WriteFile("Trov.CFG", c.content);
    tm.files.OpenInput(1, "Trov.CFG");
    EXPECT_EQ(ReadAllLines(tm.files, 1), c.lines);
    EXPECT_TRUE(tm.files.Eof(1));
    // Reading on is an error after a byte 26 too, even though the file holds more bytes behind it.
    EXPECT_EQ(FailureCode([&] { tm.files.LineInput(1); }), 62);
    tm.files.Close(1);
  }
}

TEST(FilesText, ReadByteGivesEveryByteUpToTheEndOrAByte26) {
  TestMachine tm;
  // The length of 5 carries the zero byte into the string. Byte 26 and the text behind it are
  // added separately.
  tm.WriteFile("TrovData/Trov1", std::string("a\r\n\x00\xCD", 5) + "\x1A" + "hidden");
  tm.files.OpenInput(1, "TrovData\\Trov1");
  std::vector<int> bytes;
  // A byte comes back as 0 to 255 and the end as -1. If 0xCD came back as a negative char, this
  // loop would stop too early.
  for (int b = tm.files.ReadByte(1); b >= 0; b = tm.files.ReadByte(1)) bytes.push_back(b);
  EXPECT_EQ(bytes, (std::vector<int>{'a', '\r', '\n', 0, 0xCD}));
  EXPECT_TRUE(tm.files.Eof(1));
  // Asking again at the end gives -1 once more, unlike LineInput, which raises 62.
  EXPECT_EQ(tm.files.ReadByte(1), -1);
}

TEST(FilesText, MissingFileForInputIsError53Or76) {
  TestMachine tm;
  // With the folder present the missing file is 53; when the folder itself is missing the code is
  // 76.
  EXPECT_EQ(FailureCode([&] { tm.files.OpenInput(1, "Trov.CFG"); }), 53);
  EXPECT_EQ(FailureCode([&] { tm.files.OpenInput(1, "NoSuch\\Trov.CFG"); }), 76);
  EXPECT_TRUE(std::filesystem::is_empty(tm.dir.path()));
}

TEST(FilesText, WriteAndWriteLineEndLinesWithCrLf) {
  TestMachine tm;
  tm.WriteFile("TROVUTIL.ERR", "old content that must go");
  // The existing file is found by its other spelling, emptied and reused, so the folder still
  // holds one file under the old name.
  tm.files.OpenOutput(1, "TrovUtil.Err");
  tm.files.Write(1, "Error #=");
  tm.files.Write(1, "");
  // Write adds no line end, so this completes the line begun by the two calls before it.
  tm.files.WriteLine(1, " 53");
  tm.files.WriteLine(1, "");
  tm.files.WriteLine(1, "end");
  tm.files.Close(1);
  EXPECT_EQ(FilesIn(tm), (std::set<std::string>{"TROVUTIL.ERR"}));
  EXPECT_EQ(tm.ReadFile("TROVUTIL.ERR"), "Error #= 53\r\n\r\nend\r\n");
}

TEST(FilesText, OpenAppendWritesAfterWhatIsThereAndCreatesWhenMissing) {
  TestMachine tm;
  tm.WriteFile("TROVUTIL.ERR", "first\r\n");
  tm.files.OpenAppend(1, "TROVUTIL.ERR");
  tm.files.WriteLine(1, "second");
  tm.files.Close(1);
  // The second append uses another letter case and must still reach the same file.
  tm.files.OpenAppend(1, "trovutil.err");
  tm.files.Write(1, "third");
  tm.files.Close(1);
  EXPECT_EQ(tm.ReadFile("TROVUTIL.ERR"), "first\r\nsecond\r\nthird");

  // Append also creates a missing file, where it starts at the beginning.
  tm.files.OpenAppend(2, "New.txt");
  tm.files.WriteLine(2, "only");
  tm.files.Close(2);
  EXPECT_EQ(tm.ReadFile("New.txt"), "only\r\n");
}

// --- numbers, closing, deleting ----------------------------------------------------------

TEST(FilesNumbers, FreeFileIsTheLowestUnusedNumber) {
  TestMachine tm;
  EXPECT_EQ(tm.files.FreeFile(), 1);
  tm.files.OpenRandom(1, "a.dat", 1);
  tm.files.OpenRandom(2, "b.dat", 1);
  tm.files.OpenRandom(3, "c.dat", 1);
  EXPECT_EQ(tm.files.FreeFile(), 4);
  tm.files.Close(2);
  // The gap left by number 2 is handed out before 4, as the search starts from the bottom.
  EXPECT_EQ(tm.files.FreeFile(), 2);
  tm.files.Close(2);  // closing a closed number is harmless
  tm.files.CloseAll();
  EXPECT_EQ(tm.files.FreeFile(), 1);
}

TEST(FilesNumbers, FreeFileIsError67WhenAllNumbersAreInUse) {
  TestMachine tm;
  // One file opened under every number is enough, because the number is what runs out and not the
  // name.
  for (int n = 1; n <= Files::kMaxFileNumber; ++n) tm.files.OpenRandom(n, "x.dat", 1);
  EXPECT_EQ(FailureCode([&] { tm.files.FreeFile(); }), 67);
  tm.files.Close(200);
  // 200 is the single number not in use, so the search has to go past all the lower ones to find
  // it.
  EXPECT_EQ(tm.files.FreeFile(), 200);
  tm.files.CloseAll();
}

TEST(FilesNumbers, CloseAllClosesEveryFileAndKeepsWhatWasWritten) {
  TestMachine tm;
  tm.files.OpenRandom(1, "a.dat", 2);
  // Number 5 leaves a gap after 1, so CloseAll cannot stop at the first unused number.
  tm.files.OpenOutput(5, "b.txt");
  tm.files.Put(1, 1, "ab");
  tm.files.WriteLine(5, "line");
  tm.files.CloseAll();
  EXPECT_FALSE(tm.files.IsOpen(1));
  EXPECT_FALSE(tm.files.IsOpen(5));
  EXPECT_EQ(tm.ReadFile("a.dat"), "ab");
  EXPECT_EQ(tm.ReadFile("b.txt"), "line\r\n");
  // Every file is really released: deleting them now is allowed.
  tm.files.Kill("a.dat");
  tm.files.Kill("b.txt");
  EXPECT_TRUE(FilesIn(tm).empty());
}

TEST(FilesKill, DeletesOneFileWhateverItsLetterCase) {
  TestMachine tm;
  tm.WriteFile("trovdata/Game3.dat", "x");
  tm.WriteFile("trovdata/Game4.dat", "x");
  tm.files.Kill("TrovData\\GAME3.DAT");
  EXPECT_EQ(FilesIn(tm), (std::set<std::string>{"trovdata/Game4.dat"}));
}

TEST(FilesKill, Errors) {
  TestMachine tm;
  tm.WriteFile("Trov.Log", "x");
  std::filesystem::create_directory(tm.dir / "trovdata");
  // An open file cannot be deleted. The open and the Kill below spell the name differently, so the
  // check must not depend on letter case.
  tm.files.OpenRandom(1, "TROV.LOG", 115);
  EXPECT_EQ(FailureCode([&] { tm.files.Kill("trov.log"); }), 55);
  EXPECT_EQ(FailureCode([&] { tm.files.Kill("Absent.dat"); }), 53);
  EXPECT_EQ(FailureCode([&] { tm.files.Kill("NoSuch\\Absent.dat"); }), 76);
  // Kill deletes files and not folders, even empty ones; the folder is checked again at the end.
  EXPECT_EQ(FailureCode([&] { tm.files.Kill("TrovData"); }), 75);
  tm.files.Close(1);
  EXPECT_TRUE(tm.HasFile("Trov.Log"));
  EXPECT_TRUE(std::filesystem::is_directory(tm.dir / "trovdata"));
}

// Provides a fixed set of files in two folders, and works out what should be left after a
// deletion.
class FilesKillPattern : public ::testing::Test {
 protected:
  // This runs before each test and is also called again between cases. It can be repeated because
  // files are written anew and creating a folder that exists is not an error.
  void SetUp() override {
    for (const char* name : kFixture) tm_.WriteFile(name, "x");
    std::filesystem::create_directory(tm_.dir / "Old.dat");  // a folder, never deleted
  }
  // The spellings are mixed on purpose of the patterns: some names are in capitals, one has no
  // extension, and the folder trovdata holds names that a pattern for the top folder must not
  // reach.
  static constexpr const char* kFixture[] = {
      "Mail.dat",
      "MailCntl.dat",
      "Trov.Log",
      "Trov.CFG",
      "Junk.dat",
      "Junk1.dat",
      "JUNK2.DAT",
      "junk",
      "Patch1.dat",
      "trovdata/Game1.dat",
      "trovdata/GAME22.DAT",
      "trovdata/Trov1.dat",
      "trovdata/Game1.txt",
  };
  // A name in gone that is not in the fixture has no effect here, but it would still make the
  // expected count of deletions wrong.
  std::set<std::string> AllBut(std::set<std::string> gone) {
    std::set<std::string> left;
    for (const char* name : kFixture) {
      if (!gone.count(name)) left.insert(name);
    }
    return left;
  }
  TestMachine tm_;
};

TEST_F(FilesKillPattern, DeletesTheMatchingFilesOfOneFolder) {
  struct Case {
    const char* pattern;
    std::set<std::string> gone;
  };
  // "*.dat" leaves the files in trovdata alone, since a pattern covers one folder. A missing
  // folder simply gives 0 deletions, whereas Kill raises 76 for it.
  const std::vector<Case> cases = {
      {"*.dat", {"Mail.dat", "MailCntl.dat", "Junk.dat", "Junk1.dat", "JUNK2.DAT", "Patch1.dat"}},
      {"Junk*.*", {"Junk.dat", "Junk1.dat", "JUNK2.DAT", "junk"}},
      {"Mail*.dat", {"Mail.dat", "MailCntl.dat"}},
      {"patch*.DAT", {"Patch1.dat"}},
      {"TrovData\\Game*.dat", {"trovdata/Game1.dat", "trovdata/GAME22.DAT"}},
      {"Nothing*.dat", {}},
      {"Missing\\*.dat", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    TestMachine& tm = tm_;
    SetUp();  // put back what the case before deleted
    // The returned count is compared as well as the files, so a wrong count cannot hide behind a
    // correct folder.
    EXPECT_EQ(tm.files.KillPattern(c.pattern), static_cast<int>(c.gone.size()));
    EXPECT_EQ(FilesIn(tm), AllBut(c.gone));
    EXPECT_TRUE(std::filesystem::is_directory(tm.dir / "Old.dat"));
  }
}

TEST_F(FilesKillPattern, PatternsLeadingOutOfTheFolderAreError64) {
  // Any part other than the last must be an ordinary folder name, and the last may not be empty,
  // which rules out both "TrovData\" and "".
  for (const char* pattern : {"..\\*.dat", "..", "TrovData\\..\\..\\*.*", "C:*.dat", "/tmp/*",
                              "\\*.dat", "TrovData\\", ""}) {
    EXPECT_EQ(FailureCode([&] { tm_.files.KillPattern(pattern); }), 64) << pattern;
  }
  // Nothing may have been deleted before a pattern was refused.
  EXPECT_EQ(FilesIn(tm_), AllBut({}));
}

TEST_F(FilesKillPattern, OpenMatchingFileIsError55) {
  // Opened in capitals and matched in mixed case, the file must still be recognised as the open
  // one.
  tm_.files.OpenRandom(1, "MAILCNTL.DAT", 118);
  EXPECT_EQ(FailureCode([&] { tm_.files.KillPattern("MailCntl.*"); }), 55);
  tm_.files.Close(1);
  EXPECT_TRUE(tm_.HasFile("MailCntl.dat"));
}

// --- failures of the host ----------------------------------------------------------------

// Host calls that fail on demand with a chosen errno.
class FailingHost : public PosixFiles {
 public:
  enum class Call { kNone, kOpen, kRead, kWrite, kClose };
  // The overrides ask about the four real calls and not about kNone, so with this value everything
  // goes through to the host.
  Call failing = Call::kNone;
  int error = 0;

  int Open(const std::string& path, int flags, mode_t mode) override {
    // When the failure is switched on, the real call is not made at all, so nothing changes on
    // disk.
    return Fails(Call::kOpen) ? -1 : PosixFiles::Open(path, flags, mode);
  }
  ssize_t ReadAt(int fd, void* buffer, size_t size, off_t offset) override {
    return Fails(Call::kRead) ? -1 : PosixFiles::ReadAt(fd, buffer, size, offset);
  }
  ssize_t WriteAt(int fd, const void* buffer, size_t size, off_t offset) override {
    return Fails(Call::kWrite) ? -1 : PosixFiles::WriteAt(fd, buffer, size, offset);
  }
  int Close(int fd) override {
    // Here the real call is made first, so the descriptor is released even when a failure is then
    // reported.
    int result = PosixFiles::Close(fd);
    return Fails(Call::kClose) ? -1 : result;
  }

 private:
  bool Fails(Call call) {
    if (call != failing) return false;
    // Callers read errno after a result of -1, so it is set last. For Close this also overwrites
    // whatever the real call left there.
    errno = error;
    return true;
  }
};

TEST(FilesHostFailures, BecomeThePlatformsCodes) {
  using Call = FailingHost::Call;
  struct Case {
    const char* what;
    Call call;
    int error;
    std::function<void(Files&)> action;
    int code;
  };
  // The actions use the numbers opened in the loop below: 1 is a random file, 2 a text output, 3 a
  // text input, and 4 is free. WriteLine must report the full disk itself, so its text cannot be
  // held back until the file is closed.
  const std::vector<Case> cases = {
      {"Put on a full disk", Call::kWrite, ENOSPC, [](Files& f) { f.Put(1, 1, "ab"); }, 61},
      {"WriteLine on a full disk", Call::kWrite, ENOSPC, [](Files& f) { f.WriteLine(2, "x"); }, 61},
      {"Get on a bad disk", Call::kRead, EIO, [](Files& f) { f.Get(1, 1); }, 72},
      {"LineInput on a bad disk", Call::kRead, EIO, [](Files& f) { f.LineInput(3); }, 72},
      {"open on a write-protected disk", Call::kOpen, EROFS,
       [](Files& f) { f.OpenRandom(4, "d.dat", 1); }, 70},
      {"open with no handles left", Call::kOpen, EMFILE, [](Files& f) { f.OpenInput(4, "c.txt"); },
       75},
      {"close failing", Call::kClose, EIO, [](Files& f) { f.Close(1); }, 72},
      {"close all failing", Call::kClose, ENOSPC, [](Files& f) { f.CloseAll(); }, 61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    // The host is declared before the Files object that uses it, so it is destroyed after it.
    FailingHost host;
    Files files(host, dir.path().string());
    files.OpenRandom(1, "a.dat", 2);
    files.OpenOutput(2, "b.txt");
    files.WriteLine(2, "line");
    files.Close(2);
    // Closing number 2 and opening it on another file leaves b.txt with a line for number 3 to
    // read, while 2 is still an output.
    files.OpenOutput(2, "b2.txt");
    files.OpenInput(3, "b.txt");
    // Switched on after the files are open, or the preparation itself would fail.
    host.failing = c.call;
    host.error = c.error;
    EXPECT_EQ(FailureCode([&] { c.action(files); }), c.code);
    // Switched off again before the Files object goes out of scope, so that the failure stays
    // limited to the action under test.
    host.failing = Call::kNone;
    if (c.call == Call::kClose) {
      // A failed close still releases the number.
      EXPECT_FALSE(files.IsOpen(1));
    }
  }
}

}  // namespace
}  // namespace trov

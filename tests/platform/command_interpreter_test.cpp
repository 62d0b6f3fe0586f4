/*
 * Runs Del and Copy command lines on throwaway game folders and checks what they print, which
 * files remain and which error code a refusal raises. A test usually writes a few files, runs one
 * line through RunCommandLine and compares the complete set of file names, so a stray file shows
 * up as surely as a missing one. Ordinary failures such as a missing file come back as text, on
 * the screen or in the redirect file. Malformed lines, forbidden paths and failed writes surface
 * as error codes, caught by FailureCode.
 */
#include "platform/files/command_interpreter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// Names are relative to the game folder and include those in subfolders, such as
// trovdata/Game1.dat.
std::set<std::string> FilesIn(const TestMachine& tm) {
  return test::RegularFilesUnder(tm.dir.path());
}

// 300 rounds of all 256 byte values make 76,800 bytes. They include zero, line ends and 26, the
// DOS end-of-file mark, at which a copy in text mode could stop.
std::string AllBytes() {
  std::string bytes;
  for (int round = 0; round < 300; ++round) {
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  }
  return bytes;
}

// MAIL.DAT must go as well, so the pattern has to ignore letter case. The redirect file appears
// even though there is nothing to put in it, and file number 1 must not stay open afterwards.
TEST(CommandDel, RemovesTheMatchingFilesAndWritesTheRedirectFile) {
  TestMachine tm;
  tm.WriteFile("MailCntl.dat", "index");
  tm.WriteFile("MAIL.DAT", "text");
  tm.WriteFile("Trov.Log", "log");
  CommandResult result = RunCommandLine(tm.files, "Del Mail*.dat > Junk.dat");
  EXPECT_EQ(result.screen_output, "");
  EXPECT_EQ(FilesIn(tm), (std::set<std::string>{"Trov.Log", "Junk.dat"}));
  EXPECT_EQ(tm.ReadFile("Junk.dat"), "");
  EXPECT_FALSE(tm.files.IsOpen(1));
}

// The same message goes to the screen without redirection and into Junk.dat with it, never to
// both.
TEST(CommandDel, NothingToDeleteSaysFileNotFound) {
  TestMachine tm;
  tm.WriteFile("Trov.Log", "log");
  EXPECT_EQ(RunCommandLine(tm.files, "Del *.dat").screen_output, "File not found\r\n");
  EXPECT_EQ(RunCommandLine(tm.files, "Del Junk1.dat > Junk.dat").screen_output, "");
  EXPECT_EQ(tm.ReadFile("Junk.dat"), "File not found\r\n");
  EXPECT_EQ(FilesIn(tm), (std::set<std::string>{"Trov.Log", "Junk.dat"}));
}

TEST(CommandDel, PatternsOfThePurge) {
  struct Case {
    const char* line;
    std::set<std::string> left;
  };
  // Each case starts from the same six files, and the set lists what must survive. A bare pattern
  // stays out of subfolders, while TrovData must find the folder spelled trovdata. The last line
  // also covers a doubled space and a pattern for the extension.
  const std::vector<Case> cases = {
      {"Del *.dat", {"Trov.Log", "trovdata/Game1.dat", "trovdata/Trov1.dat"}},
      {"Del TrovData\\Game*.dat",
       {"Trov.Log", "Mail.dat", "Junk.dat", "PATCH2.DAT", "trovdata/Trov1.dat"}},
      {"del Patch*.dat",
       {"Trov.Log", "Mail.dat", "Junk.dat", "trovdata/Game1.dat", "trovdata/Trov1.dat"}},
      {"DEL  Junk*.*",
       {"Trov.Log", "Mail.dat", "PATCH2.DAT", "trovdata/Game1.dat", "trovdata/Trov1.dat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TestMachine tm;
    for (const char* name : {"Trov.Log", "Mail.dat", "Junk.dat", "PATCH2.DAT", "trovdata/Game1.dat",
                             "trovdata/Trov1.dat"}) {
      tm.WriteFile(name, "x");
    }
    EXPECT_EQ(RunCommandLine(tm.files, c.line).screen_output, "");
    EXPECT_EQ(FilesIn(tm), c.left);
  }
}

TEST(CommandCopy, CopiesTheBytesExactlyAndReplacesTheTargetWhole) {
  TestMachine tm;
  const std::string bytes = AllBytes();  // more than one read of the copy
  tm.WriteFile("Junk1.dat", bytes);
  // Writing over the old file without shortening it would leave 123,200 of its 200,000 bytes
  // behind the new ones.
  tm.WriteFile("MailCntl.dat", std::string(200000, 'o'));  // longer than the source
  CommandResult result = RunCommandLine(tm.files, "Copy Junk1.dat MailCntl.dat > Junk.dat");
  EXPECT_EQ(result.screen_output, "");
  EXPECT_EQ(tm.ReadFile("Junk.dat"), "");  // a copy that works says nothing
  EXPECT_EQ(tm.ReadFile("MailCntl.dat"), bytes);
  EXPECT_EQ(tm.ReadFile("Junk1.dat"), bytes);
  EXPECT_EQ(FilesIn(tm), (std::set<std::string>{"Junk1.dat", "MailCntl.dat", "Junk.dat"}));
}

TEST(CommandCopy, TargetIsFoundWhateverItsLetterCase) {
  TestMachine tm;
  tm.WriteFile("JUNK1.DAT", "new");
  tm.WriteFile("mail.dat", "old old old");
  RunCommandLine(tm.files, "Copy Junk1.dat Mail.dat > Junk.dat");
  // The copy goes into the existing mail.dat under its old spelling; a second file named Mail.dat
  // would break this set.
  EXPECT_EQ(FilesIn(tm), (std::set<std::string>{"JUNK1.DAT", "mail.dat", "Junk.dat"}));
  EXPECT_EQ(tm.ReadFile("mail.dat"), "new");
}

TEST(CommandCopy, WithoutRedirectionAWorkingCopyPrintsNothing) {
  TestMachine tm;
  tm.WriteFile("Junk1.dat", "new");
  EXPECT_EQ(RunCommandLine(tm.files, "Copy Junk1.dat Mail.dat").screen_output, "");
  EXPECT_EQ(tm.ReadFile("Mail.dat"), "new");
}

// A missing source is reported as text, under the name as typed, and raises no error. The target
// must not be emptied before the source is known to exist.
TEST(CommandCopy, MissingSourceLeavesTheTargetAloneAndSaysSo) {
  TestMachine tm;
  tm.WriteFile("MailCntl.dat", "keep");
  RunCommandLine(tm.files, "Copy Junk1.dat MailCntl.dat > Junk.dat");
  EXPECT_EQ(tm.ReadFile("MailCntl.dat"), "keep");
  EXPECT_FALSE(tm.HasFile("Junk1.dat"));
  EXPECT_EQ(tm.ReadFile("Junk.dat"), "File not found - Junk1.dat\r\n        0 file(s) copied\r\n");
}

// Writes fail as on a full disk.
class FullDisk : public PosixFiles {
 public:
  // Only writing is overridden; the other host calls still work, so the copy gets as far as its
  // first write. errno carries the reason for the failure.
  ssize_t WriteAt(int, const void*, size_t, off_t) override {
    errno = ENOSPC;
    return -1;
  }
};

TEST(CommandCopy, FailedCopyLeavesTheOldTargetWhole) {
  test::TempDir dir;
  FullDisk host;
  Files files(host, dir.path().string());
  {
    // Standard streams bypass the host, whose writes would fail here too. Each temporary stream
    // closes at the end of its statement, so both files are complete before the copy starts.
    std::ofstream(dir / "Junk1.dat") << "new index";
    std::ofstream(dir / "MailCntl.dat") << "old index";
  }
  // 61 is BASIC's "Disk full" error.
  EXPECT_EQ(FailureCode([&] { RunCommandLine(files, "Copy Junk1.dat MailCntl.dat > Junk.dat"); }),
            61);
  std::ifstream in(dir / "MailCntl.dat");
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "old index");
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.insert(entry.path().filename().string());
  }
  // Neither a half-written working file nor the redirect file may be left behind.
  EXPECT_EQ(names, (std::set<std::string>{"Junk1.dat", "MailCntl.dat"}));
}

// Error 5 is BASIC's "Illegal function call". The lines cover empty input, commands other than Del
// and Copy, and the wrong number of names. Mail.dat surviving shows that Erase, Delete and rm are
// not taken as other words for Del.
TEST(CommandLines, UnknownOrMalformedCommandsAreError5) {
  TestMachine tm;
  tm.WriteFile("Mail.dat", "x");
  for (const char* line :
       {"", "   ", "Dir", "Ren Mail.dat x.dat", "Format C:", "Del", "Del Mail.dat Junk.dat",
        "Copy Mail.dat", "Copy a b c", "Erase Mail.dat", "Delete Mail.dat", "rm Mail.dat"}) {
    EXPECT_EQ(FailureCode([&] { RunCommandLine(tm.files, line); }), 5) << "\"" << line << "\"";
  }
  EXPECT_EQ(FilesIn(tm), (std::set<std::string>{"Mail.dat"}));
}

TEST(CommandLines, NamesNeverReachOutsideTheGameDirectory) {
  TestMachine tm;
  // The folder has to exist so that Inner\..\..\*.dat is a path that really enters it and then
  // climbs out of the game folder.
  std::filesystem::create_directories(tm.dir / "inner");
  tm.WriteFile("inner/Junk1.dat", "x");
  tm.WriteFile("Junk1.dat", "x");
  TestMachine outside_check;  // a sibling folder that must stay untouched
  outside_check.WriteFile("victim.dat", "keep");
  const std::string sibling = "..\\" + outside_check.dir.path().filename().string();
  for (const std::string& line :
       {std::string("Del ..\\*.dat"), std::string("Del ..\\..\\*.*"),
        std::string("Del Inner\\..\\..\\*.dat"), std::string("Del .."), std::string("Del C:*.dat"),
        std::string("Del /tmp/*.dat"), "Del " + sibling + "\\*.dat",
        "Copy Junk1.dat " + sibling + "\\victim.dat", "Copy " + sibling + "\\victim.dat x.dat",
        std::string("Copy Junk1.dat ..\\stolen.dat")}) {
    // 64 is BASIC's "Bad file name" error. Parent folders, a drive letter and an absolute path are
    // all refused, and for Copy the rule holds for source and target alike.
    EXPECT_EQ(FailureCode([&] { RunCommandLine(tm.files, line); }), 64) << line;
  }
  EXPECT_EQ(outside_check.ReadFile("victim.dat"), "keep");
  EXPECT_FALSE(std::filesystem::exists(tm.dir.path().parent_path() / "stolen.dat"));
  EXPECT_EQ(FilesIn(tm), (std::set<std::string>{"inner/Junk1.dat", "Junk1.dat"}));
}

TEST(CommandLines, NothingRunsThroughAShell) {
  TestMachine tm;
  tm.WriteFile("x;rm -rf y.dat", "odd");
  tm.WriteFile("y.dat", "keep");
  tm.WriteFile("Junk1.dat", "data");
  // A shell would end the command at the semicolon and start rm; here it is part of the pattern.
  // The star also covers the spaces in the file's name, since spaces separate the words of a
  // command line.
  RunCommandLine(tm.files, "Del x;rm*.*");
  EXPECT_EQ(FilesIn(tm), (std::set<std::string>{"y.dat", "Junk1.dat"}));

  // The substitutions must stay unexpanded, so the copy lands in a file with exactly this name.
  RunCommandLine(tm.files, "Copy Junk1.dat a;touch$(echo)`b`.dat > Junk.dat");
  EXPECT_EQ(tm.ReadFile("a;touch$(echo)`b`.dat"), "data");
  EXPECT_EQ(FilesIn(tm),
            (std::set<std::string>{"y.dat", "Junk1.dat", "Junk.dat", "a;touch$(echo)`b`.dat"}));
}

}  // namespace
}  // namespace trov

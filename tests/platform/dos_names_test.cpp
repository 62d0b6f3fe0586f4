/*
 * Checks how a backslash-separated name is split, compared, matched against wildcards and turned
 * into a host path. The tests before the fixture work on strings alone. Those on the fixture lay
 * out real files, because the resolved path depends on the spellings found on disk. A malformed
 * name raises code 64, while a missing folder is reported in the result and raises nothing.
 */
#include "platform/files/dos_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "support/failure_code.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::FailureCode;

TEST(SplitDosName, SplitsAtBackslashes) {
  EXPECT_EQ(SplitDosName("Trov.Log"), (std::vector<std::string>{"Trov.Log"}));
  EXPECT_EQ(SplitDosName("TrovData\\TROV5.DAT"),
            (std::vector<std::string>{"TrovData", "TROV5.DAT"}));
  EXPECT_EQ(SplitDosName("a\\b\\c"), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(SplitDosName, BadNamesAreError64) {
  // Refused are empty parts, "." and "..", drive letters, the host's own slash and a second dot
  // within one part. A leading or trailing backslash counts as an empty part.
  for (const char* name :
       {"", "..\\x", "a\\\\b", "C:x", "C:\\x", "\\x", "x\\", ".", "..", "TrovData\\..\\..\\x",
        "a\\.\\b", "a/b", "/etc/passwd", "TrovData\\Trov5.5.DAT"}) {
    EXPECT_EQ(FailureCode([&] { SplitDosName(name); }), 64) << "\"" << name << "\"";
  }
  // The length of 3 keeps the zero byte inside the name; a bare literal would stop there and pass
  // the valid name "a".
  EXPECT_EQ(FailureCode([] { SplitDosName(std::string("a\0b", 3)); }), 64);
}

TEST(SameNameIgnoringCase, FoldsOnlyLetterCase) {
  EXPECT_TRUE(SameNameIgnoringCase("TROV5.DAT", "Trov5.dat"));
  EXPECT_TRUE(SameNameIgnoringCase("", ""));
  EXPECT_FALSE(SameNameIgnoringCase("Trov5.dat", "Trov5.da"));
  EXPECT_FALSE(SameNameIgnoringCase("Trov5.dat", "Trov6.dat"));
  EXPECT_FALSE(SameNameIgnoringCase("[", "{"));  // 0x5B and 0x7B are not letters
}

TEST(MatchesDosPattern, FollowsDosWildcards) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // Name and extension are matched separately, each as if padded to full width. "T?ov" fails on
  // "Tov" because "?" takes the "o" and the pattern's "o" then meets "v". "Trov?x" fails on "Trov"
  // because "?" may take padding but "x" may not.
  const std::vector<Case> cases = {
      {"*.dat", "Mail.dat", true},
      {"*.dat", "MAILCNTL.DAT", true},
      {"*.dat", "Trov.Log", false},
      {"*.dat", "x.data", false},
      {"*.dat", "Trov.dat.bak", false},
      {"*.dat", "dat", false},
      {"Junk*.*", "Junk.dat", true},
      {"Junk*.*", "junk1.DAT", true},
      {"Junk*.*", "Junk", true},  // *.* takes names without an extension too
      {"Junk*.*", "Jun.dat", false},
      {"Junk*.*", "MyJunk.dat", false},
      {"Game*.dat", "Game12.dat", true},
      {"Game*.dat", "GAME3.DAT", true},
      {"Game*.dat", "Game.dat", true},
      {"Game*.dat", "Games.txt", false},
      {"Mail*.dat", "MailCntl.dat", true},
      {"Mail*.dat", "Mail.dat", true},
      {"Mail*.dat", "Mai.dat", false},
      {"Trov?.dat", "Trov5.dat", true},
      {"Trov?.dat", "Trov55.dat", false},
      {"Trov?.dat", "Trov.dat", true},  // "?" also matches the padding of a short name
      {"Trov??.dat", "Trov5.dat", true},
      {"T?ov.dat", "Tov.dat", false},
      {"Trov?x.dat", "Trov.dat", false},
      {"Trov.?", "Trov", true},
      {"Junk*", "Junk1", true},
      {"Junk*", "Junk1.dat", false},  // no extension in the pattern, none in the name
      {"*.*", "Trov.CFG", true},
      {"J*nk.dat", "Jabc.dat", true},  // "*" takes the rest of its part
      {"Junk1.dat", "JUNK1.DAT", true},
      {"Junk1.dat", "Junk10.dat", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesDosPattern(c.pattern, c.name), c.matches)
        << c.pattern << " against " << c.name;
  }
}

class ResolveDosNameTest : public ::testing::Test {
 protected:
  void Make(const std::string& relative) {
    std::filesystem::path p = dir_ / relative;
    // An output stream creates a file but not its folders, so these must exist first. For a name
    // without a folder this is the temporary folder itself, and nothing happens.
    std::filesystem::create_directories(p.parent_path());
    // The unnamed stream is closed at the end of the statement, so the file is complete before a
    // name is resolved.
    std::ofstream(p) << "x";
  }
  ResolvedName Resolve(std::string_view dos_name) {
    return ResolveDosName(host_, dir_.path().string(), dos_name);
  }
  std::string Host(const std::string& relative) { return dir_.path().string() + "/" + relative; }

  test::TempDir dir_;
  PosixFiles host_;
};

TEST_F(ResolveDosNameTest, MatchesEachComponentWithoutRegardToCase) {
  Make("trovdata/Trov5.dat");
  ResolvedName name = Resolve("TrovData\\TROV5.DAT");
  EXPECT_EQ(name.host_path, Host("trovdata/Trov5.dat"));
  EXPECT_FALSE(name.parent_missing);
}

TEST_F(ResolveDosNameTest, NewFileKeepsTheGivenSpellingInsideAnExistingFolder) {
  Make("trovdata/Trov5.dat");
  ResolvedName name = Resolve("TROVDATA\\Game7.DAT");
  EXPECT_EQ(name.host_path, Host("trovdata/Game7.DAT"));
  EXPECT_FALSE(name.parent_missing);
}

TEST_F(ResolveDosNameTest, ExactSpellingIsPreferredWhenTwoDifferOnlyInCase) {
  Make("Trov.Log");
  // This needs a host file system that tells case apart; on one that folds it, the second call
  // would reopen the first file.
  Make("TROV.LOG");
  EXPECT_EQ(Resolve("Trov.Log").host_path, Host("Trov.Log"));
  EXPECT_EQ(Resolve("TROV.LOG").host_path, Host("TROV.LOG"));
}

TEST_F(ResolveDosNameTest, MissingFolderIsReported) {
  ResolvedName name = Resolve("NoSuch\\Trov5.dat");
  EXPECT_TRUE(name.parent_missing);
  // The path is filled in even when the folder is missing, with the given spelling and the host's
  // slash.
  EXPECT_EQ(name.host_path, Host("NoSuch/Trov5.dat"));
  // A file where a folder should be cannot be followed either.
  Make("Trov.Log");
  EXPECT_TRUE(Resolve("trov.log\\x.dat").parent_missing);
  // A missing file in an existing folder is not a missing folder.
  EXPECT_FALSE(Resolve("Absent.dat").parent_missing);
}

}  // namespace
}  // namespace trov

/*
 * Runs SysopSignOn on logs laid out byte by byte and compares the whole file afterwards, so a
 * change outside the sysop's record shows as well. Sign-on looks for an active SYSOP and stamps
 * that record; failing that, it writes a new record into the first free slot or at the end of the
 * log. NewSysopRecord and Stamped give the expected bytes for these two outcomes. Each test also
 * reads the record number, and often the mail flag, that sign-on leaves in the state. Further
 * tests cover partial last records, logs near the largest record number, random bytes and a log
 * that cannot be opened.
 */
#include "shell/sysop_sign_on.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <vector>

#include "data/hand_made_bytes.h"
#include "platform/failure.h"
#include "support/failure_code.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::Le16;
using test::Le32;
using test::Padded;
using test::UserRecordBytes;

// The record sign-on creates, stamped on the test machine's clock.
std::string NewSysopRecord(const std::string& date = "12-23-2026",
                           const std::string& time = "12:00:00") {
  // The fields fill the 115 bytes without gaps: Status at 0, the name at 2, date at 33, time at
  // 43, MinutesRan at 51, Mail at 91 and Cloaked at 93. Stamped and the mail test patch records at
  // these offsets, so a changed field width has to be carried over to them.
  std::string b = Le16(1) + Padded("SYSOP", 31) + date + time + Le16(0) + Le16(500) + Le32(0) +
                  Le32(1000) +                                // MinutesRan .. Cash
                  Le16(7) + Le16(10) + Le16(45) + Le16(1) +   // Level .. InRoom
                  std::string(20, '0') + Le16(0) + Le16(1) +  // Inventory, Mail, Cloaked
                  Le16(0) + Le16(5) + Le16(6) + Le16(7) + Le16(2) + Le16(3) +  // GameWord1-6
                  Le16(1) + Le16(0) + Le16(0) + Le16(7);  // LevelWord1-3, Teleport
  EXPECT_EQ(b.size(), 115u);
  return b;
}

// A found record after the stamp: only name, date, time, MinutesRan and
// Cloaked change.
std::string Stamped(std::string record, const std::string& date = "12-23-2026",
                    const std::string& time = "12:00:00") {
  // Every replacement is as long as what it removes, so the record keeps its 115 bytes. The name
  // is written again because a found one may have blanks before it.
  record.replace(2, 31, Padded("SYSOP", 31));
  record.replace(33, 10, date);
  record.replace(43, 8, time);
  record.replace(51, 2, Le16(0));
  record.replace(93, 2, Le16(1));
  return record;
}

std::vector<std::string> Players(const std::vector<std::pair<int, std::string>>& records) {
  std::vector<std::string> out;
  unsigned seed = 100;
  // Each record gets a seed of its own, 101 for the first, so records of the same name are not
  // built from the same seed.
  for (const auto& [status, name] : records) out.push_back(UserRecordBytes(status, name, ++seed));
  return out;
}

std::string Joined(const std::vector<std::string>& records) {
  std::string out;
  for (const std::string& r : records) out += r;
  return out;
}

TEST(SysopSignOnTest, MissingLogIsCreatedWithTheSysopAsRecordOne) {
  test::TestMachine tm;
  // Starts from a value sign-on would not produce here, so the 0 below must have been written by
  // it.
  tm.cx.state.SysopMailWaiting = 9;
  SysopSignOn(tm.cx);
  EXPECT_EQ(tm.ReadFile("Trov.Log"), NewSysopRecord());
  EXPECT_EQ(tm.cx.state.SysopNumber, 1);
  EXPECT_EQ(tm.cx.state.SysopMailWaiting, 0);
  EXPECT_FALSE(tm.files.IsOpen(1));
}

TEST(SysopSignOnTest, StampTakesTheClocksDateAndTime) {
  test::TestMachine tm;
  // 7 * 3600 + 8 * 60 + 9 seconds is 07:08:09; the stamp keeps the leading zeros.
  tm.clock.Set("01-02-2027", 7 * 3600 + 8 * 60 + 9);
  SysopSignOn(tm.cx);
  EXPECT_EQ(tm.ReadFile("Trov.Log"), NewSysopRecord("01-02-2027", "07:08:09"));
}

TEST(SysopSignOnTest, EmptyLogGetsTheSysopAsRecordOne) {
  test::TestMachine tm;
  // The log is found under another spelling of its name and keeps that spelling.
  tm.WriteFile("trov.log", "");
  SysopSignOn(tm.cx);
  EXPECT_EQ(tm.ReadFile("trov.log"), NewSysopRecord());
  EXPECT_EQ(tm.cx.state.SysopNumber, 1);
}

// A log without an active SYSOP: the first slot whose Status is not 1 is
// taken, and nothing of it survives.
struct FreeSlotCase {
  const char* what;
  std::vector<std::pair<int, std::string>> records;
  // A record number counted from 1; one more than the number of records means that the sysop is
  // appended.
  int taken;
};

void PrintTo(const FreeSlotCase& c, std::ostream* os) { *os << c.what; }

class SysopSignOnFreeSlotTest : public ::testing::TestWithParam<FreeSlotCase> {};

TEST_P(SysopSignOnFreeSlotTest, TakesTheFirstFreeSlotOrAppends) {
  const FreeSlotCase& c = GetParam();
  test::TestMachine tm;
  std::vector<std::string> records = Players(c.records);
  tm.WriteFile("Trov.Log", Joined(records));

  SysopSignOn(tm.cx);

  std::vector<std::string> expected = records;
  // With taken 3 of 10 the element at index 2 is replaced; with taken 11 the new record goes
  // behind the ten.
  if (c.taken <= static_cast<int>(expected.size())) {
    expected[static_cast<size_t>(c.taken - 1)] = NewSysopRecord();
  } else {
    expected.push_back(NewSysopRecord());
  }
  EXPECT_EQ(tm.ReadFile("Trov.Log"), Joined(expected)) << c.what;
  EXPECT_EQ(tm.cx.state.SysopNumber, c.taken) << c.what;
  EXPECT_EQ(tm.cx.state.SysopMailWaiting, 0) << c.what;
}

// Only a Status of exactly 1 is active: 257 has the low byte 1 and is still free, so the whole
// 16-bit value counts. The name must match in case and in full. An inactive SYSOP has no
// preference over other free slots: with Ann inactive as record 1 and SYSOP of Status 2 as record
// 2, record 1 is taken.
INSTANTIATE_TEST_SUITE_P(
    Logs, SysopSignOnFreeSlotTest,
    ::testing::Values(
        FreeSlotCase{"record 3 of 10 inactive",
                     {{1, "Ann"},
                      {1, "Bo"},
                      {0, "Cy"},
                      {1, "Di"},
                      {0, "Ed"},
                      {1, "Flo"},
                      {1, "Gus"},
                      {1, "Hal"},
                      {1, "Ida"},
                      {1, "Jo"}},
                     3},
        FreeSlotCase{"ten active records",
                     {{1, "Ann"},
                      {1, "Bo"},
                      {1, "Cy"},
                      {1, "Di"},
                      {1, "Ed"},
                      {1, "Flo"},
                      {1, "Gus"},
                      {1, "Hal"},
                      {1, "Ida"},
                      {1, "Jo"}},
                     11},
        FreeSlotCase{"Status 2 is free", {{1, "Ann"}, {2, "Bo"}, {0, "Cy"}}, 2},
        FreeSlotCase{"Status -1 is free", {{-1, "Ann"}, {1, "Bo"}}, 1},
        FreeSlotCase{"Status 257 is free", {{1, "Ann"}, {257, "Bo"}}, 2},
        FreeSlotCase{"lower-case sysop is a player", {{1, "sysop"}, {1, "Sysop"}}, 3},
        FreeSlotCase{"inactive SYSOP is only a free slot",
                     {{1, "Ann"}, {1, "sysop"}, {1, "Cy"}, {0, "SYSOP"}, {1, "Ed"}},
                     4},
        FreeSlotCase{"inactive SYSOP of Status 2 after a free slot", {{0, "Ann"}, {2, "SYSOP"}}, 1},
        FreeSlotCase{"other names are players",
                     {{1, "SYSOP2"}, {1, "SYS OP"}, {1, "XSYSOP"}, {1, "SYSOP."}},
                     5}));

struct FoundCase {
  const char* what;
  std::vector<std::pair<int, std::string>> records;
  int found;
};

void PrintTo(const FoundCase& c, std::ostream* os) { *os << c.what; }

class SysopSignOnFoundTest : public ::testing::TestWithParam<FoundCase> {};

TEST_P(SysopSignOnFoundTest, StampsTheFirstActiveSysopAndKeepsTheRest) {
  const FoundCase& c = GetParam();
  test::TestMachine tm;
  std::vector<std::string> records = Players(c.records);
  tm.WriteFile("Trov.Log", Joined(records));

  SysopSignOn(tm.cx);

  std::vector<std::string> expected = records;
  // A reference into the expected list, so the assignment below changes the list itself.
  std::string& sysop = expected[static_cast<size_t>(c.found - 1)];
  sysop = Stamped(sysop);
  EXPECT_EQ(tm.ReadFile("Trov.Log"), Joined(expected)) << c.what;
  EXPECT_EQ(tm.cx.state.SysopNumber, c.found) << c.what;
  EXPECT_FALSE(tm.files.IsOpen(1));
}

// The search for an active SYSOP goes on past free slots: Ann active, Bo inactive, then SYSOP
// gives 3, not the free 2. Of two active ones the lower number wins. Blanks before the name do not
// count in the comparison, and the stamp removes them.
INSTANTIATE_TEST_SUITE_P(
    Logs, SysopSignOnFoundTest,
    ::testing::Values(
        FoundCase{"after a free slot", {{1, "Ann"}, {0, "Bo"}, {1, "SYSOP"}, {1, "Di"}}, 3},
        FoundCase{
            "after lower-case and inactive ones", {{1, "sysop"}, {0, "SYSOP"}, {1, "SYSOP"}}, 3},
        FoundCase{"two active: the lower one",
                  {{1, "Ann"}, {1, "SYSOP"}, {1, "Cy"}, {1, "Di"}, {1, "SYSOP"}},
                  2},
        FoundCase{"blanks on both sides", {{0, "Ann"}, {1, "   SYSOP"}}, 2}));

TEST(SysopSignOnTest, CopiesTheFoundRecordsMailWaiting) {
  for (int mail : {1, 7, -1, 0}) {
    test::TestMachine tm;
    std::string sysop = UserRecordBytes(1, "SYSOP", 5);
    // Mail is the 16-bit field at offset 91. It is signed, so -1 must come back as -1 and not as
    // 65535.
    sysop.replace(91, 2, Le16(mail));
    tm.WriteFile("Trov.Log", sysop);
    SysopSignOn(tm.cx);
    EXPECT_EQ(tm.cx.state.SysopMailWaiting, mail);
    EXPECT_EQ(tm.ReadFile("Trov.Log"), Stamped(sysop));
  }
}

// 403 bytes: three records and a piece of 58, which counts as record 4.
// 402 bytes: a piece of 57, which does not.
TEST(SysopSignOnTest, PieceOfMoreThanHalfARecordCountsAsARecord) {
  // A record has 115 bytes, so the length is rounded to the nearest whole record: 403 / 115 is
  // 3.504 and gives 4, 402 / 115 is 3.496 and gives 3.
  std::vector<std::string> records = Players({{1, "Ann"}, {1, "Bo"}, {1, "Cy"}});
  std::string piece = UserRecordBytes(1, "Dave", 7);
  {
    test::TestMachine tm;
    tm.WriteFile("Trov.Log", Joined(records) + piece.substr(0, 58));
    SysopSignOn(tm.cx);
    EXPECT_EQ(tm.cx.state.SysopNumber, 5);
    // The piece of 58 is record 4 and belongs to an active player, so the sysop becomes record 5.
    // Its place starts at byte 460, and the 57 bytes between the piece and that place are zeros.
    EXPECT_EQ(tm.ReadFile("Trov.Log"),
              Joined(records) + piece.substr(0, 58) + std::string(57, '\0') + NewSysopRecord());
  }
  {
    test::TestMachine tm;
    tm.WriteFile("Trov.Log", Joined(records) + piece.substr(0, 57));
    SysopSignOn(tm.cx);
    EXPECT_EQ(tm.cx.state.SysopNumber, 4);
    // The piece of 57 does not count, so record 4 is written over it from byte 345 on and nothing
    // of it remains.
    EXPECT_EQ(tm.ReadFile("Trov.Log"), Joined(records) + NewSysopRecord());
  }
}

// The bytes missing from a partial record read as zeros: a SYSOP found there
// is stamped and completed with zeros, not with the defaults.
TEST(SysopSignOnTest, SysopInAPartialLastRecordIsCompletedWithZeros) {
  test::TestMachine tm;
  std::vector<std::string> records = Players({{1, "Ann"}, {0, "Bo"}});
  // At 60 bytes the piece counts as record 3. It holds everything up to MinutesRan, but the mail
  // field at 91 is missing and so reads as 0.
  std::string piece = UserRecordBytes(1, "SYSOP", 8).substr(0, 60);
  tm.WriteFile("Trov.Log", Joined(records) + piece);

  SysopSignOn(tm.cx);

  std::string completed = piece + std::string(55, '\0');
  EXPECT_EQ(tm.ReadFile("Trov.Log"), Joined(records) + Stamped(completed));
  EXPECT_EQ(tm.cx.state.SysopNumber, 3);
  EXPECT_EQ(tm.cx.state.SysopMailWaiting, 0);
}

// Logs near the 16-bit limit of SysopNumber: 32,767 records of one player
// each, then what the case puts at the end.
struct FullLogCase {
  const char* what;
  int first_free;    // a record made free among the 32,767, 0 for none
  std::string tail;  // bytes after the 32,767 records
  int taken;         // the sysop's record number, 0 when sign-on must fail
  // How it fails: a log that holds a 32,768th record is larger than a log can be.
  int code = error_code::kOverflow;
};

void PrintTo(const FullLogCase& c, std::ostream* os) { *os << c.what; }

class SysopSignOnFullLogTest : public ::testing::TestWithParam<FullLogCase> {};

TEST_P(SysopSignOnFullLogTest, ANumberPast32767IsOverflowBeforeAnyWrite) {
  const FullLogCase& c = GetParam();
  test::TestMachine tm;
  const std::string player = UserRecordBytes(1, "Ann", 7);
  std::string log;
  log.reserve(115L * 32768);
  // Builds the log with one active player throughout, except for the one record the case wants
  // free.
  for (int r = 1; r <= 32767; ++r)
    log += r == c.first_free ? UserRecordBytes(0, "Gone", 8) : player;
  log += c.tail;
  tm.WriteFile("Trov.Log", log);

  int code = test::FailureCode([&] { SysopSignOn(tm.cx); });
  if (c.taken == 0) {
    EXPECT_EQ(code, c.code);
    // Compares with == inside EXPECT_TRUE, so that a failure does not print two logs of more than
    // 3.7 million bytes.
    EXPECT_TRUE(tm.ReadFile("Trov.Log") == log) << "the log was changed";
    // A failed sign-on must leave the number at its starting value as well as the file untouched.
    EXPECT_EQ(tm.cx.state.SysopNumber, 0);
    return;
  }
  EXPECT_EQ(code, 0);
  EXPECT_EQ(tm.cx.state.SysopNumber, c.taken);
  std::string expected = log;
  // Replaces just 115 bytes, so a tail behind record 32767 is expected to stay.
  expected.replace(static_cast<size_t>(c.taken - 1) * 115, 115, NewSysopRecord());
  EXPECT_TRUE(tm.ReadFile("Trov.Log") == expected) << "not only the sysop's record changed";
}

// With 32767 active players the sysop would need number 32768, which a signed 16-bit field cannot
// hold: overflow. A log that already has a 32768th record fails with the other code, even when
// record 5 is free, so its size decides before any slot is chosen. A piece of 58 bytes counts as
// that record, a piece of 57 does not.
INSTANTIATE_TEST_SUITE_P(
    NearTheLimit, SysopSignOnFullLogTest,
    ::testing::Values(
        FullLogCase{"32767 players and no SYSOP", 0, "", 0},
        FullLogCase{"SYSOP as record 32768", 0, UserRecordBytes(1, "SYSOP", 9), 0,
                    error_code::kPathFileAccessError},
        FullLogCase{"SYSOP as record 32768 though record 5 is free", 5,
                    UserRecordBytes(1, "SYSOP", 9), 0, error_code::kPathFileAccessError},
        FullLogCase{"a free piece of 58 bytes as record 32768", 0, std::string(58, '\0'), 0,
                    error_code::kPathFileAccessError},
        FullLogCase{"record 32767 free", 32767, "", 32767},
        FullLogCase{"a piece of 57 bytes does not count", 32767, std::string(57, '\0'), 32767}));

TEST(SysopSignOnTest, LogOfRandomBytesChangesOnlyTheRecordItTakes) {
  // Random bytes: any Status but 1 is a free slot, so the first such record
  // is taken; every other byte stays as it was.
  for (unsigned seed = 1; seed <= 20; ++seed) {
    test::TestMachine tm;
    // Six whole records and a piece of 40 bytes, which is too short to count as a seventh.
    std::string log = test::RandomBytes(115 * 6 + 40, seed);
    tm.WriteFile("Trov.Log", log);
    SysopSignOn(tm.cx);
    std::string after = tm.ReadFile("Trov.Log");
    int taken = tm.cx.state.SysopNumber;
    // The offset below is worked out from taken - 1 and would wrap round for 0.
    ASSERT_GE(taken, 1) << "seed " << seed;
    size_t start = static_cast<size_t>(taken - 1) * 115;
    // The file grows only if all six records are in use: record 7 starts at 690 and ends at 805,
    // past the 730 bytes of the log. For a lower number the length stays 730.
    ASSERT_EQ(after.size(), std::max(log.size(), start + 115)) << "seed " << seed;
    EXPECT_EQ(after.substr(start, 115), NewSysopRecord()) << "seed " << seed;
    EXPECT_EQ(after.substr(0, start), log.substr(0, start)) << "seed " << seed;
    if (start + 115 < log.size()) {
      EXPECT_EQ(after.substr(start + 115), log.substr(start + 115)) << "seed " << seed;
    }
  }
}

TEST(SysopSignOnTest, UnreadableLogIsAFailure) {
  test::TestMachine tm;
  // A directory under the log's name makes the open fail whatever rights the account running the
  // test has.
  std::filesystem::create_directory(tm.dir / "Trov.Log");
  try {
    SysopSignOn(tm.cx);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), error_code::kPathFileAccessError);
  }
}

}  // namespace
}  // namespace trov

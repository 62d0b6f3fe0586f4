/*
 * Checks that the user log is read as whole 115-byte records, whatever its length, and that one
 * record can be rewritten without touching its neighbours. Each test writes a log from hand-made
 * records, opens it with OpenUserLog and passes the number it gets to the counting, reading and
 * writing calls.
 */
#include "data/user_log.h"

#include <gtest/gtest.h>

#include <ostream>

#include "data/hand_made_bytes.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::UserRecordBytes;

struct CountCase {
  size_t file_length;
  std::int64_t records;
};

// GoogleTest calls this to show a parameter, so a failure names the length instead of dumping raw
// bytes.
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.file_length << " bytes"; }

class RecordCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(RecordCountTest, DropsARemainderOfLessThanARecord) {
  test::TestMachine tm;
  tm.WriteFile("Trov.Log", std::string(GetParam().file_length, '\0'));
  int log = OpenUserLog(tm.files);
  EXPECT_EQ(RecordCount(tm.files, log), GetParam().records);
}

// The lengths 400 and 403 lie on either side of three and a half records (402.5 bytes). Both must
// give 3, so rounding to the nearest record would fail at 403.
INSTANTIATE_TEST_SUITE_P(Lengths, RecordCountTest,
                         ::testing::Values(CountCase{0, 0}, CountCase{114, 0}, CountCase{115, 1},
                                           CountCase{345, 3}, CountCase{400, 3}, CountCase{403, 3},
                                           CountCase{460, 4}));

TEST(UserLogTest, UserCountTakesOnlyStatusOne) {
  test::TestMachine tm;
  std::string log;
  int seed = 0;
  // Only the exact value 1 counts, which gives three users in seven records. 2 and -1 rule out a
  // test for nonzero, and 256 has its 1 in the high byte.
  for (int status : {1, 0, 2, 1, -1, 256, 1}) log += UserRecordBytes(status, "Player", ++seed);
  // A partial record holding Status 1 is never visited.
  log += UserRecordBytes(1, "Tail", 99).substr(0, 100);
  tm.WriteFile("Trov.Log", log);
  int number = OpenUserLog(tm.files);
  EXPECT_EQ(RecordCount(tm.files, number), 7);
  EXPECT_EQ(UserCount(tm.files, number), 3);
}

TEST(UserLogTest, OpensTheLogUnderAnySpellingAndTheNextFreeNumber) {
  test::TestMachine tm;
  tm.WriteFile("TROV.LOG", UserRecordBytes(1, "Ann", 1) + UserRecordBytes(1, "Bo", 2));
  int other = tm.files.FreeFile();
  // Keeps a number in use, so that the log has to take the one after it.
  tm.files.OpenAppend(other, "other.txt");
  int log = OpenUserLog(tm.files);
  EXPECT_EQ(log, other + 1);
  EXPECT_EQ(ReadUser(tm.files, log, 2).UserName, test::Padded("Bo", 31));
  // The open must find TROV.LOG and not create a second, empty file under the program's own
  // spelling.
  EXPECT_FALSE(tm.HasFile("Trov.Log"));
}

TEST(UserLogTest, WriteUserRewritesOneWholeRecord) {
  test::TestMachine tm;
  std::string first = UserRecordBytes(1, "Ann", 1);
  std::string second = UserRecordBytes(1, "Bo", 2);
  std::string third = UserRecordBytes(0, "Cy", 3);
  tm.WriteFile("Trov.Log", first + second + third);
  int log = OpenUserLog(tm.files);
  UserRecord bo = ReadUser(tm.files, log, 2);
  // Four different bytes, so a wrong byte order would show at offset 59.
  bo.Cash = 0x01020304;
  WriteUser(tm.files, log, 2, bo);
  tm.files.Close(log);

  std::string changed = second;
  changed.replace(59, 4, test::Le32(0x01020304));
  EXPECT_EQ(tm.ReadFile("Trov.Log"), first + changed + third);
}

}  // namespace
}  // namespace trov

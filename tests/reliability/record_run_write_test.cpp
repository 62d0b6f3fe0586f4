// Several records written in one call, on a disk that takes part of the write
// and then refuses the rest: every record of the run is the old one again.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/files/files.h"
#include "reliability/fault_host.h"
#include "support/failure_code.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::FaultHost;
using test::FaultKind;
using test::TestMachine;

// Gives the place of the first write among the recorded calls, counted from 1 because the tests
// pass it to Arm as the call to strike: read, read, write gives 3. Zero means no write was
// recorded, and the tests stop there.
int WriteCallOf(const FaultHost& host) {
  for (size_t i = 0; i < host.calls().size(); ++i) {
    if (host.calls()[i] == test::HostCall::kWrite) return static_cast<int>(i) + 1;
  }
  return 0;
}

TEST(RecordRunWrite, ARunThatFailsHalfWayLeavesEveryOldRecord) {
  struct Case {
    const char* what;
    std::string file;  // records of 4 bytes
    int first;
  };
  // Records count from 1, so a run at record 2 covers bytes 4 to 15. Over "aaaabbbbcc" it replaces
  // six old bytes, the last two a partial record, and adds six more. At record 4 after "aaaa" it
  // starts at byte 12, leaving a gap of eight bytes.
  const Case cases[] = {
      {"inside the file", "aaaabbbbccccdddd", 2},
      {"over the end", "aaaabbbbcc", 2},
      {"at the end", "aaaa", 2},
      {"past the end", "aaaa", 4},
      {"into an empty file", "", 1},
  };
  const std::string run = "XXXXYYYYZZZZ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaultHost host;
    TestMachine tm(host);
    tm.WriteFile("Rec.dat", c.file);
    tm.files.OpenRandom(1, "Rec.dat", 4);
    host.Arm(0, 0, FaultKind::kOnce);
    tm.files.PutRecords(1, c.first, run);
    int write_at = WriteCallOf(host);
    ASSERT_GT(write_at, 0);
    tm.files.Close(1);
    std::string written = tm.ReadFile("Rec.dat");
    EXPECT_EQ(written.substr(static_cast<size_t>(c.first - 1) * 4), run);

    // The clean pass changed the file, so the same start is laid out again; otherwise write_at
    // might name another call.
    tm.WriteFile("Rec.dat", c.file);
    tm.files.OpenRandom(1, "Rec.dat", 4);
    host.Arm(write_at, ENOSPC, FaultKind::kHalfWrite);
    EXPECT_EQ(test::FailureCode([&] { tm.files.PutRecords(1, c.first, run); }), 61);
    EXPECT_TRUE(host.struck());
    tm.files.Close(1);
    // Comparing the whole file also catches growth: "aaaa" must be four bytes long again.
    EXPECT_EQ(tm.ReadFile("Rec.dat"), c.file);
  }
}

TEST(RecordRunWrite, ARunOverKnownBytesReadsNothingAndPutsThemBack) {
  FaultHost host;
  TestMachine tm(host);
  tm.WriteFile("Rec.dat", "aaaabbbbccccdddd");
  tm.files.OpenRandom(1, "Rec.dat", 4);
  host.Arm(0, 0, FaultKind::kOnce);
  // The last argument holds the bytes now in records 2 and 3, which spares a read before the
  // write.
  tm.files.PutRecordsOver(1, 2, "XXXXYYYY", "bbbbcccc");
  int write_at = WriteCallOf(host);
  ASSERT_GT(write_at, 0);
  for (int i = 0; i < write_at; ++i) EXPECT_NE(host.calls()[i], test::HostCall::kRead);
  tm.files.Close(1);
  EXPECT_EQ(tm.ReadFile("Rec.dat"), "aaaaXXXXYYYYdddd");

  tm.WriteFile("Rec.dat", "aaaabbbbccccdddd");
  tm.files.OpenRandom(1, "Rec.dat", 4);
  host.Arm(write_at, ENOSPC, FaultKind::kHalfWrite);
  EXPECT_EQ(test::FailureCode([&] { tm.files.PutRecordsOver(1, 2, "XXXXYYYY", "bbbbcccc"); }), 61);
  EXPECT_TRUE(host.struck());
  // Four old bytes cannot cover a run of eight, so the call is refused and the file stays as it
  // was.
  EXPECT_EQ(test::FailureCode([&] { tm.files.PutRecordsOver(1, 2, "XXXXYYYY", "bbbb"); }), 59);
  tm.files.Close(1);
  EXPECT_EQ(tm.ReadFile("Rec.dat"), "aaaabbbbccccdddd");
}

TEST(RecordRunWrite, OnlyWholeRecordsAreTaken) {
  TestMachine tm;
  tm.WriteFile("Rec.dat", "aaaa");
  tm.files.OpenRandom(1, "Rec.dat", 4);
  EXPECT_EQ(test::FailureCode([&] { tm.files.PutRecords(1, 1, "XXXXY"); }), 59);
  EXPECT_EQ(test::FailureCode([&] { tm.files.PutRecords(1, 0, "XXXX"); }), 63);
  tm.files.Close(1);
  EXPECT_EQ(tm.ReadFile("Rec.dat"), "aaaa");
}

}  // namespace
}  // namespace trov

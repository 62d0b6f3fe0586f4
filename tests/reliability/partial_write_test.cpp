// A full disk that takes part of a write and then refuses the rest: the
// record or the line is undone, so the file is byte for byte as before.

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

TEST(PartialWrite, APutThatFailsHalfWayLeavesTheOldBytes) {
  struct Case {
    const char* what;
    std::string file;  // records of 4 bytes
    int record;
  };
  const Case cases[] = {
      {"a record inside the file", "aaaabbbbcccc", 2},
      {"the last record, short", "aaaabb", 2},
      {"a record at the end", "aaaabbbb", 3},
      {"a record past the end", "aaaa", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaultHost host;
    TestMachine tm(host);
    tm.WriteFile("Rec.dat", c.file);
    tm.files.OpenRandom(1, "Rec.dat", 4);
    // Put reads the old bytes (and, at the end, the length) before it writes.
    host.Arm(0, 0, FaultKind::kOnce);
    tm.files.Put(1, c.record, "ZZZZ");
    int write_at = 0;
    for (size_t i = 0; i < host.calls().size(); ++i) {
      if (host.calls()[i] == test::HostCall::kWrite) write_at = static_cast<int>(i) + 1;
    }
    ASSERT_GT(write_at, 0);
    tm.files.Close(1);
    tm.WriteFile("Rec.dat", c.file);
    tm.files.OpenRandom(1, "Rec.dat", 4);

    host.Arm(write_at, ENOSPC, FaultKind::kHalfWrite);
    EXPECT_EQ(test::FailureCode([&] { tm.files.Put(1, c.record, "ZZZZ"); }), 61);
    EXPECT_TRUE(host.struck());
    tm.files.Close(1);
    EXPECT_EQ(tm.ReadFile("Rec.dat"), c.file);
  }
}

TEST(PartialWrite, ALineThatFailsHalfWayIsCutOffAgain) {
  for (bool append : {false, true}) {
    SCOPED_TRACE(append ? "append" : "output");
    FaultHost host;
    TestMachine tm(host);
    tm.WriteFile("Notes.txt", "first\r\n");
    if (append) {
      tm.files.OpenAppend(1, "Notes.txt");
    } else {
      tm.files.OpenOutput(1, "Notes.txt");
      tm.files.WriteLine(1, "first");
    }
    // Counting starts again: the line's write is call 1.
    host.Arm(1, ENOSPC, FaultKind::kHalfWrite);
    EXPECT_EQ(test::FailureCode([&] { tm.files.WriteLine(1, "second line"); }), 61);
    EXPECT_TRUE(host.struck());
    tm.files.Close(1);
    EXPECT_EQ(tm.ReadFile("Notes.txt"), "first\r\n");
  }
}

}  // namespace
}  // namespace trov

#include "platform/lp_printer.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/failure.h"
#include "platform/stand_in_lp.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::PathSetting;
using test::StandInLp;
using test::TempDir;

// A failure's code and detail, or -1 when the call did not fail.
struct Outcome {
  int code = -1;
  std::string detail;
};

// Catches Failure only; an exception of another type passes through and fails the test. A call
// that returns normally leaves the code at -1, which the tests compare with to mean success.
template <typename Call>
Outcome Attempt(Call call) {
  try {
    call();
  } catch (const Failure& failure) {
    return {failure.code(), failure.detail()};
  }
  return {};
}

TEST(LpPrinter, HandsTheJobToLpAsUtf8LinesWithNoArgumentsAndKeepsItsOutputOffTheTerminal) {
  StandInLp lp;
  LpPrinter printer(lp.folder());
  printer.PrintLine("");
  // Code page 437 bytes: 0xC9 0xCD 0xBB must reach lp as ╔═╗, 0x01 as ☺ and 0xC4 0xB3 as ─│. The
  // empty line before them accounts for the newline that opens the expected input.
  printer.PrintLine("\xC9\xCD\xBB \x01 X\xC4\xB3");
  printer.PrintLine("  NONE");
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  Outcome outcome = Attempt([&] { printer.EndJob(); });
  std::string out = ::testing::internal::GetCapturedStdout();
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(outcome.code, -1) << outcome.detail;
  EXPECT_EQ(lp.input(), "\n╔═╗ ☺ X─│\n  NONE\n");
  EXPECT_EQ(lp.arguments(), "0\n");  // no options: the default destination
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
}

TEST(LpPrinter, EachJobGoesToItsOwnRunOfLp) {
  StandInLp lp;
  LpPrinter printer(lp.folder());
  printer.PrintLine("first job");
  printer.EndJob();
  printer.PrintLine("second job");
  printer.EndJob();
  EXPECT_EQ(lp.runs(), 2);
  EXPECT_EQ(lp.input(), "second job\n");
}

TEST(LpPrinter, NoLpOnThePathIsDeviceUnavailable) {
  TempDir empty;
  LpPrinter printer(empty.path().string());
  printer.PrintLine("a line");
  Outcome outcome = Attempt([&] { printer.EndJob(); });
  EXPECT_EQ(outcome.code, error_code::kDeviceUnavailable);
  EXPECT_NE(outcome.detail.find("lp"), std::string::npos) << outcome.detail;
}

TEST(LpPrinter, AJobLpRefusesIsADeviceFaultCarryingWhatLpSaid) {
  StandInLp lp(1, "lp: The printer or class does not exist.");
  LpPrinter printer(lp.folder());
  printer.PrintLine("refused");
  ::testing::internal::CaptureStderr();
  Outcome outcome = Attempt([&] { printer.EndJob(); });
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(outcome.code, 25);
  EXPECT_NE(outcome.detail.find("lp: The printer or class does not exist."), std::string::npos)
      << outcome.detail;
  EXPECT_NE(outcome.detail.find("exit status 1"), std::string::npos) << outcome.detail;
  EXPECT_EQ(err, "");

  // The refused lines do not come back with the next job.
  lp.Write(0);
  printer.PrintLine("accepted");
  printer.EndJob();
  EXPECT_EQ(lp.input(), "accepted\n");
}

// The working directory for the life of the object: the game's folder, where
// the game's account may have put an lp of its own.
class WorkingIn {
 public:
  explicit WorkingIn(const std::string& folder) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~WorkingIn() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

TEST(LpPrinter, LooksOnlyInTheAbsoluteFoldersOfItsSearchPath) {
  StandInLp planted;
  StandInLp lp;
  WorkingIn game(planted.folder());
  // Leads out of the working directory and back in: from /tmp/a it is "../a".
  std::string planted_relative =
      "../" + std::filesystem::path(planted.folder()).filename().string();
  // Each of the first four entries names the working directory.
  LpPrinter printer(":.:./:" + planted_relative + ":/nonexistent-folder:" + lp.folder());
  printer.PrintLine("a line");
  Outcome outcome = Attempt([&] { printer.EndJob(); });
  EXPECT_EQ(outcome.code, -1) << outcome.detail;
  EXPECT_EQ(planted.runs(), 0);
  EXPECT_EQ(lp.runs(), 1);
}

TEST(LpPrinter, NeverLooksOnPath) {
  for (const char* real : {"/usr/local/bin/lp", "/usr/bin/lp", "/bin/lp"}) {
    // It would print a job on this machine's printer.
    if (access(real, F_OK) == 0) GTEST_SKIP() << real << " is installed";
  }
  StandInLp planted;
  WorkingIn game(planted.folder());
  // The last entry is absolute, a kind the printer accepts in a search path given to it, so only
  // ignoring PATH altogether keeps the planted lp from running.
  PathSetting path(":.:" + planted.folder());
  LpPrinter printer;
  printer.PrintLine("a line");
  Outcome outcome = Attempt([&] { printer.EndJob(); });
  EXPECT_EQ(outcome.code, error_code::kDeviceUnavailable);
  EXPECT_EQ(planted.runs(), 0);
}

}  // namespace
}  // namespace trov

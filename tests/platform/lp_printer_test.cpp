#include "platform/lp_printer.h"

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

// Only a Failure becomes an Outcome; another exception type passes through and fails the test.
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
  PathSetting path(lp.SearchPath());
  LpPrinter printer;
  printer.PrintLine("");
  // C9 CD BB must arrive as ╔═╗, 01 as ☺ and C4 B3 as ─│. A hex escape takes in every hex digit
  // after it, so a letter A to F must not directly follow one.
  printer.PrintLine("\xC9\xCD\xBB \x01 X\xC4\xB3");
  printer.PrintLine("  NONE");
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // lp runs inside EndJob, so both captures have to be started before this call.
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
  PathSetting path(lp.SearchPath());
  LpPrinter printer;
  printer.PrintLine("first job");
  printer.EndJob();
  printer.PrintLine("second job");
  printer.EndJob();
  EXPECT_EQ(lp.runs(), 2);
  EXPECT_EQ(lp.input(), "second job\n");
}

TEST(LpPrinter, NoLpOnThePathIsDeviceUnavailable) {
  // An empty directory as the search path hides even an installed lp.
  TempDir empty;
  PathSetting path(empty.path().string());
  LpPrinter printer;
  printer.PrintLine("a line");
  Outcome outcome = Attempt([&] { printer.EndJob(); });
  EXPECT_EQ(outcome.code, error_code::kDeviceUnavailable);
  EXPECT_NE(outcome.detail.find("lp"), std::string::npos) << outcome.detail;
}

TEST(LpPrinter, AJobLpRefusesIsADeviceFaultCarryingWhatLpSaid) {
  StandInLp lp(1, "lp: The printer or class does not exist.");
  PathSetting path(lp.SearchPath());
  LpPrinter printer;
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
  // The same printer object is reused, so lines left over from the failed job would show up here.
  printer.PrintLine("accepted");
  printer.EndJob();
  EXPECT_EQ(lp.input(), "accepted\n");
}

}  // namespace
}  // namespace trov

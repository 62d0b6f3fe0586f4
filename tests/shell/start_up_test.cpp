#include "shell/start_up.h"

#include <gtest/gtest.h>

#include "data/user_log.h"
#include "data/user_record.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::KeysExhausted;
using test::TestMachine;

std::string RecordBytes(const UserRecord& r) { return EncodeUserRecord(r); }

TEST(StartUp, UnattendedRunTouchesNothingAndAsksNothing) {
  TestMachine tm;
  EXPECT_EQ(StartProgram(tm.cx, true), RunOutcome::kUnattendedUnavailable);
  EXPECT_EQ(tm.cx.state.AutoMode, 1);
  EXPECT_FALSE(tm.HasFile("Trov.Log"));  // no sign-on
  EXPECT_TRUE(tm.speaker.played.empty());  // no tune
  EXPECT_EQ(tm.keyboard.polls(), 0);
  EXPECT_EQ(tm.screen.foreground(), 15);
  EXPECT_EQ(tm.screen.background(), 4);
}

TEST(StartUp, InteractiveRunSignsOnPlaysBannerThenMenuAndQuits) {
  TestMachine tm;
  tm.keyboard.Type(" ");  // the banner's key
  tm.keyboard.Type("q");
  EXPECT_EQ(StartProgram(tm.cx, false), RunOutcome::kQuit);
  EXPECT_EQ(tm.cx.state.AutoMode, 0);
  EXPECT_EQ(tm.cx.state.SysopNumber, 1);
  EXPECT_EQ(tm.ReadFile("Trov.Log").size(), 115u);
  ASSERT_EQ(tm.speaker.played.size(), 1u);
  EXPECT_EQ(tm.speaker.played[0], "MBt255msO2L8DDL4DL8DDL4DL8DDL4GAB");
  EXPECT_EQ(tm.cx.state.MenuChoice, 1);
  // Quit leaves a cleared screen in the colours in force.
  for (int r = 1; r <= 25; ++r) {
    EXPECT_EQ(tm.screen.RowText(r), std::string(80, ' ')) << "row " << r;
  }
  EXPECT_EQ(tm.screen.At(12, 40).background, 4);
}

TEST(StartUp, TuneIsQueuedBeforeTheBannerIsDrawn) {
  TestMachine tm;
  // No key for the banner: the script runs out while the banner waits.
  EXPECT_THROW(StartProgram(tm.cx, false), KeysExhausted);
  EXPECT_EQ(tm.speaker.played.size(), 1u);
  EXPECT_NE(tm.screen.RowText(2).find("***"), std::string::npos);
  EXPECT_EQ(tm.cx.state.LastRoutine, "Welcome Sub");
}

TEST(StartUp, SysopMailWaitingIsReadBeforeTheMenu) {
  TestMachine tm;
  UserRecord sysop = NewUserRecord();
  sysop.UserName = "SYSOP";
  sysop.MailWaiting = 1;
  tm.WriteFile("Trov.Log", RecordBytes(sysop));
  tm.keyboard.Type(" q");
  EXPECT_EQ(StartProgram(tm.cx, false), RunOutcome::kQuit);
  EXPECT_EQ(tm.cx.state.SysopMailWaiting, 1);
  EXPECT_FALSE(tm.files.IsOpen(1));
}

TEST(MainLoop, OperationsNotBuiltYetReturnToTheMenu) {
  TestMachine tm;
  // C, U, V, R, P, S and M each echo their title and come back; then Q.
  tm.keyboard.Type("cuvrpsmq");
  MainLoop(tm.cx);
  EXPECT_EQ(tm.cx.state.MenuChoice, 1);
  EXPECT_EQ(tm.keyboard.pending(), 0u);
}

TEST(MainLoop, DShowsTheConfigurationThenTheMenuAgain) {
  TestMachine tm;
  // Without Trov.CFG the display says so, pauses and returns.
  tm.keyboard.Type("dq");
  MainLoop(tm.cx);
  EXPECT_EQ(tm.cx.state.MenuChoice, 1);
  EXPECT_EQ(tm.cx.state.LastRoutine, "MenuLogic Sub");
}

}  // namespace
}  // namespace trov

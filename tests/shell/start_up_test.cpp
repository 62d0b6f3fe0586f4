#include "shell/start_up.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/user_log.h"
#include "data/user_record.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::KeysExhausted;
using test::TestMachine;

std::string RecordBytes(const UserRecord& r) { return EncodeUserRecord(r); }

TEST(StartUp, UnattendedRunPurgesWithoutSignOnTuneOrQuestion) {
  TestMachine tm;
  std::filesystem::create_directory(tm.dir / "TrovData");
  tm.WriteFile("Trov.CFG",
               "T\r\n1\r\n300\r\n60\r\n1\r\nS\r\n7\r\n500\r\n1\r\n8\r\n22\r\n1\r\n0\r\n0\r\n0\r\n");
  UserRecord stays = NewUserRecord();
  stays.UserName = "Stays";
  stays.LastDate = "12-20-2026";
  stays.Points = 10;
  UserRecord idle = stays;
  idle.UserName = "Idle";
  idle.LastDate = "01-02-2026";
  tm.WriteFile("Trov.Log", RecordBytes(stays) + RecordBytes(idle));
  EXPECT_EQ(StartProgram(tm.cx, true), RunOutcome::kUnattendedFinished);
  std::string log = tm.ReadFile("Trov.Log");
  ASSERT_EQ(log.size(), 230u);  // no SYSOP record was made
  EXPECT_EQ(DecodeUserRecord(log.substr(0, 115)).Status, 1);
  EXPECT_EQ(DecodeUserRecord(log.substr(115)).Status, 0);
  EXPECT_TRUE(tm.speaker.played.empty());  // no tune
  EXPECT_EQ(tm.keyboard.polls(), 0);       // nothing asked
  EXPECT_EQ(tm.cx.state.AutoMode, 0);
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

TEST(MainLoop, EveryMenuKeyReachesItsOperation) {
  TestMachine tm;
  std::filesystem::create_directory(tm.dir / "TrovData");
  // Each operation is left by its own first way out: the converter by level
  // 0, the review by its missing-log notice, the viewer by the missing-file
  // notice of level 0, the reader by "no mail", the purge by limit 0, the
  // sender by "/Q" in the topic, the printing by first level 0.
  tm.keyboard.Type(
      "c0\r"
      "u "
      "v0\r "
      "r"
      "p0\r"
      "s/q\r"
      "mn0\r"
      "q");
  MainLoop(tm.cx);
  EXPECT_EQ(tm.cx.state.MenuChoice, 1);
  EXPECT_EQ(tm.keyboard.pending(), 0u);
  EXPECT_EQ(tm.screen.foreground(), 11);  // the converter's colour stays
  EXPECT_FALSE(tm.HasFile("MailCntl.dat"));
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

/*
 * Shows the welcome banner on a test machine and checks the picture, the prompt, the text it must
 * leave alone and the names it records in the state. One typed key lets Welcome return; without a
 * key, KeysExhausted stops it while the prompt is still visible.
 */
#include "shell/welcome.h"

#include <string>

#include <gtest/gtest.h>

#include "support/expected_screen.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::KeysExhausted;
using test::ScreenMatches;
using test::TestMachine;

TEST(Welcome, ShowsTheBannerAndBlanksThePromptAfterTheKey) {
  TestMachine tm;
  tm.keyboard.Type("x");
  Welcome(tm.cx);
  EXPECT_TRUE(ScreenMatches(tm.screen, "shell/screens/welcome.txt"));
  EXPECT_EQ(tm.screen.row(), 24);
  EXPECT_EQ(tm.screen.column(), 56);
  EXPECT_EQ(tm.keyboard.pending(), 0u);
}

TEST(Welcome, WaitsWithThePromptOnRow24FromColumn26) {
  TestMachine tm;
  EXPECT_THROW(Welcome(tm.cx), KeysExhausted);
  // The prompt is 30 characters long: 25 + 30 + 25 fill the 80 columns, and the cursor waits just
  // behind it at column 56.
  std::string expected =
      std::string(25, ' ') + " < Hit any Key to Continue! > " + std::string(25, ' ');
  EXPECT_EQ(std::string(tm.screen.RowText(24)), expected);
  EXPECT_EQ(tm.screen.row(), 24);
  EXPECT_EQ(tm.screen.column(), 56);
}

TEST(Welcome, DrawsOverTheScreenWithoutClearingIt) {
  TestMachine tm;
  tm.screen.Locate(1, 1);
  // Rows 1 and 25 lie outside the banner, so text there would be lost only if the screen were
  // cleared.
  tm.screen.Print("signed on");
  tm.screen.Locate(25, 1);
  tm.screen.Print("bottom row");
  tm.keyboard.Type("x");
  Welcome(tm.cx);
  EXPECT_EQ(tm.screen.RowText(1).substr(0, 10), "signed on ");
  EXPECT_EQ(tm.screen.RowText(25).substr(0, 11), "bottom row ");
}

TEST(Welcome, AnnouncesItself) {
  TestMachine tm;
  tm.cx.state.LastRoutine = "MenuLogic Sub";
  tm.cx.state.BugSW = 3;
  tm.keyboard.Type("x");
  Welcome(tm.cx);
  EXPECT_EQ(tm.cx.state.LastModule, "TrovUtil");
  EXPECT_EQ(tm.cx.state.LastRoutine, "Welcome Sub");
  EXPECT_EQ(tm.cx.state.BugSW, 0);
}

}  // namespace
}  // namespace trov

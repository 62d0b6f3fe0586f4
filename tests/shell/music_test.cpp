/*
 * Steps the tune on a test machine and checks what reaches the recording speaker, whether its
 * trigger stays on, and the counters kept in the shared state. One direct MusicStep call queues
 * the first section; from then on ServiceEvents turns pending triggers into further sections, so
 * each test begins with that call.
 */
#include "shell/music.h"

#include <gtest/gtest.h>

#include "support/test_machine.h"
#include "support/tune_sections.h"

namespace trov {
namespace {

using test::TestMachine;

TEST(Music, FirstStepQueuesSectionOneAndArmsTheTrigger) {
  TestMachine tm;
  MusicStep(tm.cx);
  ASSERT_EQ(tm.speaker.played.size(), 1u);
  EXPECT_EQ(tm.speaker.played[0], "MBt255msO2L8DDL4DL8DDL4DL8DDL4GAB");
  EXPECT_EQ(tm.speaker.armed_limit, 5);
  EXPECT_TRUE(tm.speaker.trigger_enabled);
  EXPECT_EQ(tm.cx.state.MusicStepNo, 1);
  EXPECT_EQ(tm.cx.state.LastRoutine, "BMusic Sub");
  EXPECT_EQ(tm.cx.state.BugSW, 0);  // the step it received
}

TEST(Music, TriggersPlayTheTwentySixSectionsOnceThenNothing) {
  TestMachine tm;
  MusicStep(tm.cx);
  // Sections 2 to 26 need 25 triggers; the other 15 show that further triggers queue nothing.
  tm.speaker.pending_events = 40;
  while (tm.speaker.pending_events > 0) ServiceEvents(tm.cx);
  ASSERT_EQ(tm.speaker.played.size(), 26u);
  for (size_t i = 0; i < 26; ++i) {
    EXPECT_EQ(tm.speaker.played[i], "MB" + std::string(test::kTuneAsWritten[i]))
        << "section " << i + 1;
  }
  EXPECT_EQ(tm.speaker.played[2], tm.speaker.played[0]);  // section 3 repeats section 1
  EXPECT_EQ(tm.speaker.played[7], tm.speaker.played[3]);  // section 8 repeats section 4
  EXPECT_FALSE(tm.speaker.trigger_enabled);
  // Only a lower bound: the surplus triggers may or may not move the step on, and the next test
  // pins the exact value.
  EXPECT_GT(tm.cx.state.MusicStepNo, 26);
}

TEST(Music, TheTriggerAfterTheLastSectionLeavesTheStepAt27) {
  TestMachine tm;
  MusicStep(tm.cx);
  tm.speaker.pending_events = 26;  // sections 2 to 26, then one more trigger
  while (tm.speaker.pending_events > 0) ServiceEvents(tm.cx);
  EXPECT_EQ(tm.speaker.played.size(), 26u);
  EXPECT_EQ(tm.cx.state.MusicStepNo, 27);
  EXPECT_EQ(tm.cx.state.MusicCount, 27);
}

}  // namespace
}  // namespace trov

#include "platform/music/background_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "platform/failure.h"
#include "shell/music.h"
#include "support/test_machine.h"
#include "support/tune_sections.h"

namespace trov {
namespace {

using test::SimulatedClock;

class RecordingSound : public SoundOutput {
 public:
  void Play(std::span<const Note> played) override {
    notes.insert(notes.end(), played.begin(), played.end());
  }
  std::vector<Note> notes;
};

struct PlayerTest : ::testing::Test {
  SimulatedClock clock;
  RecordingSound sound;
  BackgroundPlayer player{clock, &sound};
  double Now() { return clock.MonotonicSeconds(); }
};

// T120 L4: every note or pause lasts half a second.
TEST_F(PlayerTest, AnEntryLeavesTheQueueWhenItStarts) {
  player.PlayBackground("O2 C MS D P4 ML E");
  EXPECT_EQ(player.QueuedEntries(), 3);  // C sounds; the pause counts, tails do not
  EXPECT_DOUBLE_EQ(player.QueueEndSeconds(), 2.0);
  const int expected_after_each_quarter_second[] = {3, 2, 2, 1, 1, 0, 0, 0, 0};
  for (int expected : expected_after_each_quarter_second) {
    clock.Sleep(250);
    EXPECT_EQ(player.QueuedEntries(), expected) << "at " << Now() << " s";
  }
  EXPECT_EQ(sound.notes.size(), 4u);
}

TEST_F(PlayerTest, NewNotesFollowTheLastOneOrStartNowWhenTheQueueRanDry) {
  player.PlayBackground("C");
  clock.Sleep(200);
  player.PlayBackground("D");
  EXPECT_DOUBLE_EQ(player.QueueEndSeconds(), 1.0);  // after C, not at 0.2 s
  EXPECT_EQ(player.QueuedEntries(), 1);
  clock.Sleep(2000);
  EXPECT_EQ(player.QueuedEntries(), 0);
  player.PlayBackground("E");
  EXPECT_DOUBLE_EQ(player.QueueEndSeconds(), 2.7);  // from 2.2 s, now
  EXPECT_EQ(player.QueuedEntries(), 0);             // E sounds at once
  EXPECT_EQ(sound.notes.size(), 3u);
}

TEST_F(PlayerTest, SettingsCarryFromOneTextToTheNext) {
  player.PlayBackground("T255 MS O2 L8 D");
  player.PlayBackground("D");
  ASSERT_EQ(sound.notes.size(), 2u);
  EXPECT_NEAR(sound.notes[1].frequency_hz, 293.665, 0.01);
  EXPECT_NEAR(sound.notes[1].sounding_seconds, 0.75 * 30 / 255, 1e-9);
  EXPECT_NEAR(player.QueueEndSeconds(), 60.0 / 255, 1e-9);
}

TEST_F(PlayerTest, ATextThatCannotBeReadQueuesWhatCameBeforeThenFails) {
  try {
    player.PlayBackground("CDE Z F");
    ADD_FAILURE() << "Z was read";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), error_code::kIllegalFunctionCall);
  }
  EXPECT_EQ(sound.notes.size(), 3u);
  EXPECT_EQ(player.QueuedEntries(), 2);
  EXPECT_DOUBLE_EQ(player.QueueEndSeconds(), 1.5);
}

// Eight notes from 0 s, one every half second: the queue holds 7 at once and
// goes from 5 to 4 when the fourth note starts, at 1.5 s.
std::vector<double> TriggerTimes(SimulatedClock& clock, BackgroundPlayer& player, double until) {
  std::vector<double> times;
  while (clock.MonotonicSeconds() <= until) {
    if (player.TakeTriggerEvent()) times.push_back(clock.MonotonicSeconds());
    clock.Sleep(250);
  }
  return times;
}

TEST_F(PlayerTest, TheTriggerFiresOnceWhenTheQueueGoesFromTheLimitToOneLess) {
  player.ArmTrigger(5);
  player.SetTriggerEnabled(true);
  player.PlayBackground("CDEFGABC");
  EXPECT_EQ(player.QueuedEntries(), 7);
  EXPECT_EQ(TriggerTimes(clock, player, 6), std::vector<double>{1.5});
}

TEST_F(PlayerTest, TheTriggerNeedsArmingAndEnabling) {
  player.SetTriggerEnabled(true);
  player.PlayBackground("CDEFGABC");
  EXPECT_TRUE(TriggerTimes(clock, player, 6).empty()) << "not armed";

  player.ArmTrigger(5);
  player.SetTriggerEnabled(false);
  player.PlayBackground("CDEFGABC");
  EXPECT_TRUE(TriggerTimes(clock, player, 12).empty()) << "disabled";
}

TEST_F(PlayerTest, ATransitionWhileDisabledIsForgotten) {
  player.ArmTrigger(5);
  player.SetTriggerEnabled(true);
  player.PlayBackground("CDEFGABC");
  clock.Sleep(1000);
  player.SetTriggerEnabled(false);
  clock.Sleep(1000);  // 5 -> 4 at 1.5 s
  player.SetTriggerEnabled(true);
  EXPECT_TRUE(TriggerTimes(clock, player, 6).empty());
}

TEST_F(PlayerTest, EnabledBelowTheLimitItWaitsForTheQueueToPassTheLimitAgain) {
  player.ArmTrigger(5);
  player.PlayBackground("CDEFGABC");
  clock.Sleep(2000);  // 3 left
  player.SetTriggerEnabled(true);
  EXPECT_FALSE(player.TakeTriggerEvent());
  player.PlayBackground("CDEF");  // 7 left, starting from 2.5 s to 5.5 s
  EXPECT_EQ(TriggerTimes(clock, player, 8), std::vector<double>{3.5});
}

TEST_F(PlayerTest, APassMissedBetweenTwoLooksStillFiresOnce) {
  player.ArmTrigger(5);
  player.SetTriggerEnabled(true);
  player.PlayBackground("CDEFGABC");
  clock.Sleep(10000);  // from 7 straight to 0
  EXPECT_TRUE(player.TakeTriggerEvent());
  EXPECT_FALSE(player.TakeTriggerEvent());
}

// Records what the tune hands the player, and when.
class WatchedPlayer : public Speaker {
 public:
  WatchedPlayer(SimulatedClock& clock, BackgroundPlayer& player) : clock_(clock), player_(player) {}
  struct Queued {
    std::string music;
    double at_seconds;
    int entries_before;       // still queued when it came
    double queue_end_before;  // where its notes begin, unless the queue ran dry
  };
  void PlayBackground(std::string_view music) override {
    Queued queued{std::string(music), clock_.MonotonicSeconds(), player_.QueuedEntries(),
                  player_.QueueEndSeconds()};
    player_.PlayBackground(music);
    log.push_back(queued);
  }
  void ArmTrigger(int limit) override { player_.ArmTrigger(limit); }
  void SetTriggerEnabled(bool enabled) override { player_.SetTriggerEnabled(enabled); }
  bool TakeTriggerEvent() override { return player_.TakeTriggerEvent(); }
  std::vector<Queued> log;

 private:
  SimulatedClock& clock_;
  BackgroundPlayer& player_;
};

TEST(TuneOnThePlayer, TheSectionsFollowOneAnotherWithoutAGapWhileTheProgramWaits) {
  test::TestMachine tm;
  BackgroundPlayer player(tm.clock);
  WatchedPlayer watched(tm.clock, player);
  Machine machine{tm.screen, tm.keyboard, tm.display, tm.clock,
                  tm.files,  watched,     tm.printer, tm.notices};
  Context cx{machine, {}, {}, false};

  MusicStep(cx);
  double tune_seconds = 0;
  for (const Note& note : ReadMusicInSequence(test::kTuneAsWritten)) tune_seconds += note.seconds();
  // The whole tune plays out during one long pause, serviced every 20 ms.
  Delay(cx, static_cast<float>(tune_seconds + 5));

  ASSERT_EQ(watched.log.size(), 26u);
  for (size_t i = 0; i < 26; ++i) {
    const WatchedPlayer::Queued& q = watched.log[i];
    EXPECT_EQ(q.music, "MB" + std::string(test::kTuneAsWritten[i])) << "section " << i + 1;
    if (i == 0) continue;
    EXPECT_EQ(q.entries_before, 4) << "section " << i + 1 << " at " << q.at_seconds << " s";
    EXPECT_GT(q.queue_end_before, q.at_seconds) << "the queue ran dry before section " << i + 1;
  }
  // Section 1 at once; section 2 when section 1's seventh note starts, after
  // four eighths and two quarters (0.941 s), to begin when section 1 ends.
  EXPECT_EQ(watched.log[0].at_seconds, 0);
  EXPECT_GE(watched.log[1].at_seconds, 0.9411);
  EXPECT_LT(watched.log[1].at_seconds, 0.9411 + 0.021);
  EXPECT_NEAR(watched.log[1].queue_end_before, 1.8824, 0.0001);
  // No gap anywhere: the last note ends after the sum of all notes.
  EXPECT_NEAR(player.QueueEndSeconds(), tune_seconds, 1e-6);
  EXPECT_EQ(player.QueuedEntries(), 0);
  EXPECT_EQ(cx.state.MusicStepNo, 27);
  EXPECT_EQ(cx.state.LastRoutine, "BMusic Sub");
  EXPECT_EQ(cx.state.BugSW, 26);
}

}  // namespace
}  // namespace trov

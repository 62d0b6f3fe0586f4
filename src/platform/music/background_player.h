#pragma once
// The background player: a queue of notes on the clock's monotonic time and
// the queue-low trigger. The count and the trigger follow the clock alone, so
// they behave the same whether or not anything is heard.

#include <deque>
#include <string_view>

#include "platform/clock.h"
#include "platform/music/music_macro_language.h"
#include "platform/music/sound_output.h"
#include "platform/speaker.h"

namespace trov {

class BackgroundPlayer : public Speaker {
 public:
  // `sound` may be null: the queue then runs silently.
  explicit BackgroundPlayer(Clock& clock, SoundOutput* sound = nullptr);

  // New notes begin where the last queued note ends, or now if none is left.
  // A text that cannot be read raises error 5 after queuing what came before.
  void PlayBackground(std::string_view music) override;
  void ArmTrigger(int limit) override;
  // Disabling ignores the transitions that happen meanwhile (not kept for
  // later); enabling counts only those that happen afterwards.
  void SetTriggerEnabled(bool enabled) override;
  bool TakeTriggerEvent() override;

  // Queue entries not yet begun: one for each note or pause; a note's silent
  // tail does not count. An entry leaves the queue when it starts to sound.
  int QueuedEntries();
  // When the last queued entry ends, on the clock's monotonic seconds.
  double QueueEndSeconds() const { return queue_end_seconds_; }

 private:
  void Queue(const std::vector<Note>& notes);
  // Lets the entries due by now begin, noting a pass from limit to limit-1.
  void CatchUp();

  Clock& clock_;
  SoundOutput* sound_;
  MusicSettings settings_;
  std::deque<double> start_seconds_;  // of the entries not yet begun
  double queue_end_seconds_ = 0;
  int limit_ = 0;  // 0: not armed
  bool enabled_ = false;
  int pending_events_ = 0;
};

}  // namespace trov

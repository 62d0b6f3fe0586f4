/*
 * Tracks queued notes by their start times alone and works out the count and the trigger from the
 * clock. No timer runs: CatchUp removes the entries that are due, and it is called before notes
 * are added, the trigger is changed or an answer is given.
 */
#include "platform/music/background_player.h"

#include <algorithm>

namespace trov {

BackgroundPlayer::BackgroundPlayer(Clock& clock, SoundOutput* sound)
    : clock_(clock), sound_(sound) {}

void BackgroundPlayer::PlayBackground(std::string_view music) {
  std::vector<Note> notes;
  try {
    ReadMusic(music, settings_, notes);
  } catch (...) {
    Queue(notes);
    throw;
  }
  Queue(notes);
}

void BackgroundPlayer::Queue(const std::vector<Note>& notes) {
  if (notes.empty()) return;
  // Due entries must leave before new ones arrive, or the additions could hide a fall below the
  // limit.
  CatchUp();
  // With the queue ending at 12.0, notes added at 10.5 start at 12.0, and notes added at 13.0
  // start at once.
  double start = std::max(queue_end_seconds_, clock_.MonotonicSeconds());
  for (const Note& note : notes) {
    start_seconds_.push_back(start);
    start += note.seconds();
  }
  queue_end_seconds_ = start;
  if (sound_) sound_->Play(notes);
}

void BackgroundPlayer::CatchUp() {
  double now = clock_.MonotonicSeconds();
  int before = static_cast<int>(start_seconds_.size());
  while (!start_seconds_.empty() && start_seconds_.front() <= now) start_seconds_.pop_front();
  int after = static_cast<int>(start_seconds_.size());
  // The count only falls between two looks, one entry at a time, so falling
  // from `limit` or more to below it passed through limit -> limit-1 once.
  if (enabled_ && limit_ > 0 && before >= limit_ && after < limit_) ++pending_events_;
}

void BackgroundPlayer::ArmTrigger(int limit) {
  // Entries already due are counted against the old limit first.
  CatchUp();
  limit_ = limit;
}

void BackgroundPlayer::SetTriggerEnabled(bool enabled) {
  CatchUp();
  enabled_ = enabled;
  if (!enabled) pending_events_ = 0;
}

bool BackgroundPlayer::TakeTriggerEvent() {
  CatchUp();
  if (pending_events_ == 0) return false;
  --pending_events_;
  return true;
}

int BackgroundPlayer::QueuedEntries() {
  CatchUp();
  return static_cast<int>(start_seconds_.size());
}

}  // namespace trov

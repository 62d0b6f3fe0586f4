#pragma once
// The background music player: a queue of notes in the music macro language
// and a trigger that fires when the queue runs down past a limit.

#include <string_view>

namespace trov {

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Appends a section of music macro language to the background queue.
  virtual void PlayBackground(std::string_view music) = 0;
  // The trigger fires when the queue goes from `limit` notes to one fewer.
  virtual void ArmTrigger(int limit) = 0;
  virtual void SetTriggerEnabled(bool enabled) = 0;
  // True once for each firing since the last call.
  virtual bool TakeTriggerEvent() = 0;
};

// Plays nothing and never fires.
class SilentSpeaker : public Speaker {
 public:
  void PlayBackground(std::string_view) override {}
  void ArmTrigger(int) override {}
  void SetTriggerEnabled(bool) override {}
  bool TakeTriggerEvent() override { return false; }
};

}  // namespace trov

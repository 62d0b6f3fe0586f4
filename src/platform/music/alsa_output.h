#pragma once
// Sound through ALSA's PCM devices ("default" also reaches PulseAudio and
// PipeWire). A thread of its own opens the device and does every write, so
// the program never waits for the sound card. Without a usable
// device the notes are dropped: no message, no error, no delay.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/music/sound_output.h"

namespace trov {

class AlsaOutput : public SoundOutput {
 public:
  explicit AlsaOutput(std::string device = "default");
  // Stops at once: what is still queued is not played.
  ~AlsaOutput() override;
  AlsaOutput(const AlsaOutput&) = delete;
  AlsaOutput& operator=(const AlsaOutput&) = delete;

  void Play(std::span<const Note> notes) override;

 private:
  void Run();

  std::string device_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Note> incoming_;
  std::atomic<bool> stopping_ = false;
  bool silent_ = false;  // no device, or it failed: notes are dropped
  std::thread thread_;
};

}  // namespace trov

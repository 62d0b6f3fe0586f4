#pragma once
// Where the background player sends its notes to be heard.

#include <span>

#include "platform/music/music_macro_language.h"

namespace trov {

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Sounds `notes` after those it already holds, or at once when it holds
  // none. Never waits for the sound card.
  virtual void Play(std::span<const Note> notes) = 0;
};

}  // namespace trov

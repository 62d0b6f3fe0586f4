#pragma once
// Notes as sound: a square wave for each note's sounding part and silence
// for the rest, 16-bit mono. The sound card's thread and the WAV writer both
// draw the tune with it.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/music/music_macro_language.h"

namespace trov {

inline constexpr int kSoundSampleRate = 44100;
// About a quarter of full scale: clearly heard, not harsh.
inline constexpr std::int16_t kSquareWaveAmplitude = 8000;

class SquareWave {
 public:
  explicit SquareWave(int sample_rate = kSoundSampleRate,
                      std::int16_t amplitude = kSquareWaveAmplitude);

  // Appends a note after those already added.
  void Add(const Note& note);
  bool HasSamples() const { return !notes_.empty(); }

  // Writes up to `count` further samples to `out`; fewer when the notes added
  // so far end sooner. Returns how many it wrote.
  std::size_t Render(std::int16_t* out, std::size_t count);

 private:
  void StartNote();

  int sample_rate_;
  std::int16_t amplitude_;
  std::deque<Note> notes_;
  // Where the current note lies, in samples from the first note's start.
  // Boundaries are rounded from the running total of note times, so the
  // samples of many notes add up to their whole length.
  double note_start_seconds_ = 0;
  std::int64_t note_start_ = 0, sounding_end_ = 0, note_end_ = 0;
  std::int64_t position_ = 0;
  bool note_started_ = false;
};

// All the samples of `notes`, one after another.
std::vector<std::int16_t> RenderNotes(const std::vector<Note>& notes,
                                      int sample_rate = kSoundSampleRate);

}  // namespace trov

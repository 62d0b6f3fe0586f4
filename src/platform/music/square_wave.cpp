/*
 * Turns a queue of notes into samples piece by piece. Render draws from the front note and
 * remembers its place, so a note may span several calls; position_ runs on over the whole tune.
 * RenderNotes does it in one pass, with a buffer sized from the total time.
 */
#include "platform/music/square_wave.h"

#include <cmath>

namespace trov {

SquareWave::SquareWave(int sample_rate, std::int16_t amplitude)
    : sample_rate_(sample_rate), amplitude_(amplitude) {}

void SquareWave::Add(const Note& note) { notes_.push_back(note); }

void SquareWave::StartNote() {
  const Note& note = notes_.front();
  auto at = [this](double seconds) { return std::llround(seconds * sample_rate_); };
  note_start_ = at(note_start_seconds_);
  sounding_end_ = at(note_start_seconds_ + note.sounding_seconds);
  note_end_ = at(note_start_seconds_ + note.seconds());
  note_started_ = true;
}

std::size_t SquareWave::Render(std::int16_t* out, std::size_t count) {
  std::size_t written = 0;
  while (written < count && !notes_.empty()) {
    if (!note_started_) StartNote();
    const Note& note = notes_.front();
    // A note too short for a single sample skips this block and is removed below, so the loop
    // still advances.
    if (position_ < note_end_) {
      std::int16_t sample = 0;
      if (position_ < sounding_end_ && note.frequency_hz > 0) {
        // Each tone starts at the beginning of a rising half-wave.
        double cycles =
            static_cast<double>(position_ - note_start_) * note.frequency_hz / sample_rate_;
        // At 441 Hz and 44100 samples a second a cycle takes 100 samples: 50 high, then 50 low.
        sample =
            cycles - std::floor(cycles) < 0.5 ? amplitude_ : static_cast<std::int16_t>(-amplitude_);
      }
      out[written++] = sample;
      ++position_;
    }
    if (position_ >= note_end_) {
      // The length is added before pop_front, which destroys the note that `note` refers to.
      note_start_seconds_ += note.seconds();
      notes_.pop_front();
      note_started_ = false;
    }
  }
  return written;
}

std::vector<std::int16_t> RenderNotes(const std::vector<Note>& notes, int sample_rate) {
  SquareWave wave(sample_rate);
  double seconds = 0;
  for (const Note& note : notes) {
    wave.Add(note);
    seconds += note.seconds();
  }
  std::vector<std::int16_t> samples(static_cast<std::size_t>(std::llround(seconds * sample_rate)));
  samples.resize(wave.Render(samples.data(), samples.size()));
  return samples;
}

}  // namespace trov

/*
 * Checks the way from music text to sound file: text is read into notes, notes are rendered as
 * signed 16-bit samples, and samples are put behind a WAV header. The pitch test works backwards
 * from the samples alone, splitting them at runs of zeros, so a mistake in reading or in rendering
 * shows up there. The last test renders the same notes in one go and in pieces and compares the
 * two.
 */
#include "platform/music/wav_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/music/music_macro_language.h"
#include "platform/music/square_wave.h"
#include "support/tune_sections.h"

namespace trov {
namespace {

constexpr double kRate = kSoundSampleRate;

TEST(WavBytes, AHeaderForSixteenBitMonoThenTheSamplesLittleEndian) {
  const std::int16_t samples[] = {1, -2, 0x1234};
  // The lengths are given because the literals hold zero bytes, which would otherwise end the
  // string early. 0x2A is 42: the 36 header bytes after this field plus 6 bytes of samples.
  std::string expected("RIFF\x2A\x00\x00\x00WAVE", 12);
  expected += std::string("fmt \x10\x00\x00\x00\x01\x00\x01\x00", 12);
  // 0xAC44 is 44100 samples a second, 0x15888 is 88200 bytes a second, then 2 bytes a sample and
  // 16 bits.
  expected += std::string("\x44\xAC\x00\x00\x88\x58\x01\x00\x02\x00\x10\x00", 12);
  expected += std::string("data\x06\x00\x00\x00", 8);
  expected += std::string("\x01\x00\xFE\xFF\x34\x12", 6);
  EXPECT_EQ(WavBytes(samples, 44100), expected);
}

// A stretch of tone: where it starts and how many samples it has, and its
// frequency from the distance between its first and last rising edges.
struct Tone {
  size_t start = 0;
  size_t samples = 0;
  double hz = 0;
};

// Relies on silence being exactly 0 and a sounding sample never being 0. Legato notes have no
// silence between them and would come out as one tone.
std::vector<Tone> Tones(const std::vector<std::int16_t>& samples, size_t how_many) {
  std::vector<Tone> tones;
  size_t i = 0;
  while (tones.size() < how_many && i < samples.size()) {
    while (i < samples.size() && samples[i] == 0) ++i;
    if (i == samples.size()) break;
    Tone tone{i, 0, 0};
    size_t first_rise = 0, last_rise = 0, rises = 0;
    for (; i < samples.size() && samples[i] != 0; ++i) {
      // The first test keeps samples[i - 1] inside the vector when a tone starts at sample 0.
      if (i > tone.start && samples[i - 1] < 0 && samples[i] > 0) {
        if (rises++ == 0) first_rise = i;
        last_rise = i;
      }
    }
    tone.samples = i - tone.start;
    // Three rises enclose two periods: at 44100 samples a second, rises at 100, 250 and 400 give 2
    // * 44100 / 300 = 294 Hz.
    if (rises > 1) tone.hz = (rises - 1) * kRate / static_cast<double>(last_rise - first_rise);
    tones.push_back(tone);
  }
  return tones;
}

TEST(TuneAsWav, TheFirstNotesHaveTheirPitchesAndLengths) {
  std::vector<std::int16_t> samples = RenderNotes(ReadMusicInSequence(test::kTuneAsWritten));
  // Section 1 at T255 staccato: eighths sound 88.2 ms of 117.6, quarters 176.5 of 235.3.
  const double eighth = 30.0 / 255, quarter = 60.0 / 255;
  struct Expected {
    double hz, seconds;
  } expected[] = {
      // Section 1.
      {293.66, eighth},
      {293.66, eighth},
      {293.66, quarter},
      {293.66, eighth},
      {293.66, eighth},
      {293.66, quarter},
      {293.66, eighth},
      {293.66, eighth},
      {392.00, quarter},
      {440.00, quarter},
      {493.88, quarter},
      // Section 2's first note.
      {293.66, eighth},
  };
  std::vector<Tone> tones = Tones(samples, std::size(expected));
  ASSERT_EQ(tones.size(), std::size(expected));
  EXPECT_EQ(tones[0].start, 0u);
  double note_start = 0;
  for (size_t i = 0; i < tones.size(); ++i) {
    EXPECT_NEAR(tones[i].hz, expected[i].hz, expected[i].hz * 0.01) << "note " << i + 1;
    EXPECT_NEAR(tones[i].start, note_start * kRate, 1.0) << "note " << i + 1;
    EXPECT_NEAR(tones[i].samples, 0.75 * expected[i].seconds * kRate, 1.0) << "note " << i + 1;
    // Adds the full length, silence included, unrounded, so the one-sample tolerance on starts
    // also catches rounding errors that pile up from note to note.
    note_start += expected[i].seconds;
  }
}

TEST(TuneAsWav, TheWholeTuneLastsAsLongAsItsNotes) {
  std::vector<Note> notes = ReadMusicInSequence(test::kTuneAsWritten);
  double seconds = 0;
  for (const Note& note : notes) seconds += note.seconds();
  std::vector<std::int16_t> samples = RenderNotes(notes);
  EXPECT_EQ(static_cast<double>(samples.size()), std::round(seconds * kRate));
  std::string wav = WavBytes(samples, kSoundSampleRate);
  EXPECT_EQ(wav.size(), kWavHeaderBytes + 2 * samples.size());
  // The last notes are legato: sound up to the very end.
  EXPECT_NE(samples.back(), 0);
}

TEST(SquareWave, PiecesRenderedAsTheyComeAddUpToTheWhole) {
  MusicSettings settings;
  std::vector<Note> first, second;
  ReadMusic("T255MSO2L8DDL4DP8ML", settings, first);
  // Shares the settings, so these notes take T255 and the closing ML from the first text.
  ReadMusic("L32O3CDE", settings, second);
  std::vector<Note> all = first;
  all.insert(all.end(), second.begin(), second.end());
  std::vector<std::int16_t> whole = RenderNotes(all);

  // As the sound thread does it: periods of 100 samples, the second piece
  // arriving only after the first has run out.
  SquareWave wave;
  for (const Note& note : first) wave.Add(note);
  std::vector<std::int16_t> pieces;
  std::int16_t period[100];
  while (size_t n = wave.Render(period, std::size(period))) {
    // Takes only n samples, as the last period may be partly filled.
    pieces.insert(pieces.end(), period, period + n);
  }
  EXPECT_FALSE(wave.HasSamples());
  for (const Note& note : second) wave.Add(note);
  while (size_t n = wave.Render(period, std::size(period))) {
    pieces.insert(pieces.end(), period, period + n);
  }
  EXPECT_EQ(pieces, whole);
}

}  // namespace
}  // namespace trov

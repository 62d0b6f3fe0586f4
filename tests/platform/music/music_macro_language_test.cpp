#include "platform/music/music_macro_language.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/failure.h"
#include "support/tune_sections.h"

namespace trov {
namespace {

// Pitches of the equal-tempered scale, O2 A = 440 Hz, O2 C = middle C.
constexpr double kC2 = 261.626, kCs2 = 277.183, kD2 = 293.665, kDs2 = 311.127;
constexpr double kFs2 = 369.994, kG2 = 391.995, kA2 = 440.0, kAs2 = 466.164, kB2 = 493.883;
constexpr double kG1 = 195.998;

// Note lengths in seconds.
constexpr double kT120L4 = 0.5;
constexpr double kT255L1 = 240.0 / 255, kT255L4 = 60.0 / 255, kT255L8 = 30.0 / 255;

void ExpectNotes(const std::vector<Note>& actual, const std::vector<Note>& expected,
                 const std::string& label) {
  ASSERT_EQ(actual.size(), expected.size()) << label;
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i].frequency_hz, expected[i].frequency_hz, 0.01) << label << " note " << i;
    EXPECT_NEAR(actual[i].sounding_seconds, expected[i].sounding_seconds, 1e-6)
        << label << " note " << i;
    EXPECT_NEAR(actual[i].silent_seconds, expected[i].silent_seconds, 1e-6)
        << label << " note " << i;
  }
}

std::vector<Note> Read(std::string_view text) {
  MusicSettings settings;
  std::vector<Note> notes;
  ReadMusic(text, settings, notes);
  return notes;
}

// A note of `seconds` in the default articulation, MN: 7/8 sounding.
Note Normal(double hz, double seconds) { return {hz, seconds * 7 / 8, seconds / 8}; }
Note Staccato(double hz, double seconds) { return {hz, seconds * 3 / 4, seconds / 4}; }
Note Legato(double hz, double seconds) { return {hz, seconds, 0}; }
Note Pause(double seconds) { return {0, 0, seconds}; }

TEST(MusicMacroLanguage, EqualTemperedPitchesWithMiddleCInOctaveTwo) {
  struct Case {
    int octave, semitone;
    double hz;
  } cases[] = {
      {2, 0, 261.626}, {2, 9, 440.0},   {2, 2, 293.665}, {0, 0, 65.406},   {0, 9, 110.0},
      {1, 7, 195.998}, {3, 2, 587.330}, {4, 9, 1760.0},  {6, 0, 4186.009}, {6, 11, 7902.133},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(NoteFrequencyHz(c.octave, c.semitone), c.hz, 0.001)
        << "O" << c.octave << " semitone " << c.semitone;
  }
}

TEST(MusicMacroLanguage, TextsGiveTheirNotes) {
  struct Case {
    const char* text;
    std::vector<Note> notes;
  } cases[] = {
      // Defaults: T120, L4, O4, MN.
      {"A", {Normal(1760, kT120L4)}},
      {"O2A", {Normal(kA2, kT120L4)}},
      {"o2c", {Normal(kC2, kT120L4)}},
      {"O2 C D", {Normal(kC2, kT120L4), Normal(kD2, kT120L4)}},
      // Sharps and flats.
      {"O2C#C+D-", {Normal(kCs2, 0.5), Normal(kCs2, 0.5), Normal(kCs2, 0.5)}},
      {"O2E-F+B-", {Normal(kDs2, 0.5), Normal(kFs2, 0.5), Normal(kAs2, 0.5)}},
      // A length after a note is for that note only; 0 means the current L.
      {"O2A8A", {Normal(kA2, 0.25), Normal(kA2, 0.5)}},
      {"O2L8AA0A2", {Normal(kA2, 0.25), Normal(kA2, 0.25), Normal(kA2, 1.0)}},
      // Each dot adds half again of what the note had.
      {"O2A.", {Normal(kA2, 0.75)}},
      {"O2A..", {Normal(kA2, 1.125)}},
      {"O2A8.", {Normal(kA2, 0.375)}},
      // Tempo and the length of a whole note.
      {"T255O2L8D", {Normal(kD2, kT255L8)}},
      {"T32O2L1A", {Normal(kA2, 7.5)}},
      {"T255O2L64A", {Normal(kA2, 240.0 / 255 / 64)}},
      // Articulation.
      {"MSO2A", {Staccato(kA2, 0.5)}},
      {"MLO2A", {Legato(kA2, 0.5)}},
      {"MLMNO2A", {Normal(kA2, 0.5)}},
      {"t255msO2L8D", {Staccato(kD2, kT255L8)}},
      // Octave steps, clamped at 0 and 6.
      {"O2>A<<A", {Normal(880, 0.5), Normal(220, 0.5)}},
      {"O6>A", {Normal(7040, 0.5)}},
      {"O0<A", {Normal(110, 0.5)}},
      // Note numbers: N1 is O0 C, N25 middle C, N34 440 Hz; N0 is a rest of L.
      {"N1N25N34N84",
       {Normal(65.406, 0.5), Normal(kC2, 0.5), Normal(kA2, 0.5), Normal(7902.133, 0.5)}},
      {"L8N34.", {Normal(kA2, 0.375)}},
      {"N0", {Pause(0.5)}},
      // Pauses are silent for their whole length, whatever the articulation.
      {"P4", {Pause(0.5)}},
      {"MSP8.", {Pause(0.375)}},
      {"P0", {}},
      // Mode switches and blanks, inside numbers too.
      {"MBMFO2A", {Normal(kA2, 0.5)}},
      {"l 1 6 o 2 a", {Normal(kA2, 0.125)}},
      {" O2 A 1 6 . ", {Normal(kA2, 0.1875)}},
      {"", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) ExpectNotes(Read(c.text), c.notes, c.text);
}

TEST(MusicMacroLanguage, SettingsAreKeptInTheSettings) {
  MusicSettings settings;
  EXPECT_EQ(settings.tempo, 120);
  EXPECT_EQ(settings.length, 4);
  EXPECT_EQ(settings.octave, 4);
  EXPECT_EQ(settings.articulation, Articulation::kNormal);
  EXPECT_FALSE(settings.background);
  std::vector<Note> notes;
  ReadMusic("T200 L8 O3 MS MB A16", settings, notes);
  EXPECT_EQ(settings.tempo, 200);
  EXPECT_EQ(settings.length, 8);  // A16 did not change L
  EXPECT_EQ(settings.octave, 3);
  EXPECT_EQ(settings.articulation, Articulation::kStaccato);
  EXPECT_TRUE(settings.background);
  ReadMusic("A", settings, notes);
  ExpectNotes({notes[1]}, {Staccato(880, 240.0 / 200 / 8)}, "the next text");
}

TEST(MusicMacroLanguage, WhatCannotBeReadIsIllegalFunctionCall) {
  const char* texts[] = {
      "L0",  "L65", "L",  "T31", "T256", "T",  "O7", "O",    "N85",  "N",
      "P65", "P",   "C-", "F-",  "B#",   "B+", "E#", "E+",   "A65",  "MX",
      "M",   "X",   "H",  "1",   ";",    ".",  "#",  "L=A;", "O2A!", "T 9 9 9 9 9 9 9 9 9 9 9",
  };
  for (const char* text : texts) {
    MusicSettings settings;
    std::vector<Note> notes;
    try {
      ReadMusic(text, settings, notes);
      ADD_FAILURE() << "'" << text << "' was read";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code(), error_code::kIllegalFunctionCall) << text;
    }
  }
}

TEST(MusicMacroLanguage, WhatCameBeforeTheErrorIsKept) {
  MusicSettings settings;
  std::vector<Note> notes;
  EXPECT_THROW(ReadMusic("T240 O2 CDE Q F", settings, notes), Failure);
  ExpectNotes(notes, {Normal(kC2, 0.25), Normal(kD2, 0.25), Normal(329.628, 0.25)}, "before Q");
  EXPECT_EQ(settings.tempo, 240);
  EXPECT_EQ(settings.octave, 2);
}

TEST(MusicMacroLanguage, TheTunesFirstSectionIsTheWorkedExample) {
  std::vector<Note> notes = Read("t255msO2L8DDL4DL8DDL4DL8DDL4GAB");
  Note d8 = Staccato(kD2, kT255L8), d4 = Staccato(kD2, kT255L4);
  ExpectNotes(notes,
              {d8, d8, d4, d8, d8, d4, d8, d8, Staccato(kG2, kT255L4), Staccato(kA2, kT255L4),
               Staccato(kB2, kT255L4)},
              "section 1");
  EXPECT_NEAR(notes[0].sounding_seconds, 0.0882, 0.0001);
  EXPECT_NEAR(notes[0].silent_seconds, 0.0294, 0.0001);
  double seconds = 0;
  for (const Note& note : notes) seconds += note.seconds();
  EXPECT_NEAR(seconds, 1.882, 0.001);
}

TEST(MusicMacroLanguage, TempoAndArticulationCarryAcrossTheTunesSections) {
  std::vector<Note> tune = ReadMusicInSequence(test::kTuneAsWritten);
  // Section 2 sets only octave and length: tempo 255 and staccato come from section 1.
  ExpectNotes({tune[11], tune[12], tune[13]},
              {Staccato(kD2, kT255L8), Staccato(kD2, kT255L8), Staccato(kD2, kT255L4)},
              "section 2's first notes");
  // Section 26, "l1go1MLl1gL1G": its first note still staccato in octave 2 (set
  // by section 23), then legato in octave 1. The tune's last three notes.
  ASSERT_GE(tune.size(), 3u);
  ExpectNotes({tune.end() - 3, tune.end()},
              {Staccato(kG2, kT255L1), Legato(kG1, kT255L1), Legato(kG1, kT255L1)}, "section 26");
}

}  // namespace
}  // namespace trov

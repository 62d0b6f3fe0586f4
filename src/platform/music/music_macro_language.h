#pragma once
// The music macro language of the PC's background player, read into notes.
//
// Octaves are numbered as that player numbered them: each runs C to B, and
// middle C (261.6 Hz) is C of octave 2, so A of octave 2 is 440 Hz. The
// default octave 4 is two octaves above middle C.

#include <span>
#include <string_view>
#include <vector>

namespace trov {

enum class Articulation {
  kNormal,    // MN: sounds for 7/8 of the note
  kLegato,    // ML: sounds for the whole note
  kStaccato,  // MS: sounds for 3/4 of the note
};

// What the player keeps from one text to the next.
struct MusicSettings {
  int tempo = 120;  // quarter notes a minute
  int length = 4;   // 1 whole, 2 half, 4 quarter ... 64
  int octave = 4;
  Articulation articulation = Articulation::kNormal;
  // MB or MF. This program's player never blocks, so MF plays like MB.
  bool background = false;
};

// One entry of the player's queue: a tone (0 Hz and no sounding part for a
// pause) and the silence after it.
struct Note {
  double frequency_hz = 0;
  double sounding_seconds = 0;
  double silent_seconds = 0;
  double seconds() const { return sounding_seconds + silent_seconds; }
};

// Equal temperament: `semitone` 0 is C, 9 is A, 11 is B.
double NoteFrequencyHz(int octave, int semitone);

// Reads `text` with the given settings and appends its notes to `notes`. The
// first thing that cannot be read raises error 5, Illegal function call; the
// notes and settings read before it stay, as the old player had already
// queued and kept them.
void ReadMusic(std::string_view text, MusicSettings& settings, std::vector<Note>& notes);

// The notes of texts played one after another by one player, from its
// start-up settings on.
std::vector<Note> ReadMusicInSequence(std::span<const std::string_view> texts);

}  // namespace trov

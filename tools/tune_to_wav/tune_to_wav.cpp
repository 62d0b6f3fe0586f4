// trovtune FILE.wav: writes the background tune, all 26 sections in order with
// the player's settings carried from one to the next, as 16-bit mono WAV, drawn
// by the same square wave as the sound card's thread.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/music/music_macro_language.h"
#include "platform/music/square_wave.h"
#include "platform/music/wav_writer.h"
#include "shell/music.h"

int main(int argc, char** argv) {
  using namespace trov;
  if (argc != 2 || std::string(argv[1]).starts_with("-")) {
    std::fputs("usage: trovtune FILE.wav\n", stderr);
    return 2;
  }
  // The program puts "MB" before each section; it selects background play
  // and changes no note, so the sections are read as they stand.
  std::vector<Note> notes = ReadMusicInSequence(kTuneSections);
  std::vector<std::int16_t> samples = RenderNotes(notes, kSoundSampleRate);
  std::string bytes = WavBytes(samples, kSoundSampleRate);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "trovtune: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%s: %zu notes, %.3f seconds\n", argv[1], notes.size(),
              static_cast<double>(samples.size()) / kSoundSampleRate);
  return 0;
}

#include "platform/music/music_macro_language.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/failure.h"

namespace trov {
namespace {

constexpr int kMinLength = 1, kMaxLength = 64;
constexpr int kMinTempo = 32, kMaxTempo = 255;
constexpr int kMinOctave = 0, kMaxOctave = 6;
constexpr int kMaxNoteNumber = 84;
// Numbers are only ever checked against small ranges; this keeps a long run
// of digits from overflowing while still reading as out of range.
constexpr long kNumberCeiling = 1000000;

[[noreturn]] void CannotRead() { Raise(error_code::kIllegalFunctionCall); }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks are skipped everywhere, inside numbers too ("L1 6" is L16).
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool AtEnd() {
    SkipBlanks();
    return pos_ >= text_.size();
  }
  char Peek() {
    SkipBlanks();
    return pos_ < text_.size() ? Upper(text_[pos_]) : '\0';
  }
  char Take() {
    char c = Peek();
    if (pos_ < text_.size()) ++pos_;
    return c;
  }
  std::optional<long> Number() {
    if (!IsDigit(Peek())) return std::nullopt;
    long value = 0;
    while (pos_ < text_.size() && (IsDigit(text_[pos_]) || text_[pos_] == ' ')) {
      if (text_[pos_] != ' ') value = std::min(value * 10 + (text_[pos_] - '0'), kNumberCeiling);
      ++pos_;
    }
    return value;
  }
  long RequiredNumber() {
    std::optional<long> value = Number();
    if (!value) CannotRead();
    return *value;
  }
  int Dots() {
    int dots = 0;
    while (Peek() == '.') {
      ++pos_;
      ++dots;
    }
    return dots;
  }

 private:
  void SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

long InRange(long value, long low, long high) {
  if (value < low || value > high) CannotRead();
  return value;
}

// Each dot makes the note half as long again as it was (A.. is 2.25 times A),
// the rule of the player's own code; its manual describes 1.75 times.
double NoteSeconds(const MusicSettings& settings, int length, int dots) {
  return 240.0 / settings.tempo / length * std::pow(1.5, dots);
}

double SoundingShare(Articulation articulation) {
  switch (articulation) {
    case Articulation::kLegato:
      return 1.0;
    case Articulation::kStaccato:
      return 0.75;
    case Articulation::kNormal:
      break;
  }
  return 0.875;
}

void AddTone(std::vector<Note>& notes, const MusicSettings& settings, double frequency_hz,
             double seconds) {
  double sounding = seconds * SoundingShare(settings.articulation);
  notes.push_back({frequency_hz, sounding, seconds - sounding});
}

void AddPause(std::vector<Note>& notes, double seconds) { notes.push_back({0, 0, seconds}); }

// The semitone of a note letter and the sign after it; the player refuses a
// sharp or flat that would leave its octave's seven letters (C-, F-, B#, E#).
int Semitone(char letter, Scanner& scan) {
  static constexpr int kLetterSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A to G
  int semitone = kLetterSemitone[letter - 'A'];
  char sign = scan.Peek();
  if (sign == '#' || sign == '+') {
    if (letter == 'B' || letter == 'E') CannotRead();
    scan.Take();
    return semitone + 1;
  }
  if (sign == '-') {
    if (letter == 'C' || letter == 'F') CannotRead();
    scan.Take();
    return semitone - 1;
  }
  return semitone;
}

void ReadMode(Scanner& scan, MusicSettings& settings) {
  switch (scan.Take()) {
    case 'N':
      settings.articulation = Articulation::kNormal;
      break;
    case 'L':
      settings.articulation = Articulation::kLegato;
      break;
    case 'S':
      settings.articulation = Articulation::kStaccato;
      break;
    case 'F':
      settings.background = false;
      break;
    case 'B':
      settings.background = true;
      break;
    default:
      CannotRead();
  }
}

void ReadNote(char letter, Scanner& scan, const MusicSettings& settings, std::vector<Note>& notes) {
  int semitone = Semitone(letter, scan);
  int length = settings.length;
  if (std::optional<long> own = scan.Number()) {
    // A length of 0 after a note means the current L.
    if (*own != 0) length = static_cast<int>(InRange(*own, kMinLength, kMaxLength));
  }
  int dots = scan.Dots();
  AddTone(notes, settings, NoteFrequencyHz(settings.octave, semitone),
          NoteSeconds(settings, length, dots));
}

void ReadNoteNumber(Scanner& scan, const MusicSettings& settings, std::vector<Note>& notes) {
  int number = static_cast<int>(InRange(scan.RequiredNumber(), 0, kMaxNoteNumber));
  int dots = scan.Dots();
  double seconds = NoteSeconds(settings, settings.length, dots);
  if (number == 0) {
    AddPause(notes, seconds);
    return;
  }
  AddTone(notes, settings, NoteFrequencyHz((number - 1) / 12, (number - 1) % 12), seconds);
}

void ReadPause(Scanner& scan, const MusicSettings& settings, std::vector<Note>& notes) {
  int length = static_cast<int>(InRange(scan.RequiredNumber(), 0, kMaxLength));
  int dots = scan.Dots();
  if (length == 0) return;  // P0 plays nothing
  AddPause(notes, NoteSeconds(settings, length, dots));
}

}  // namespace

double NoteFrequencyHz(int octave, int semitone) {
  int from_a440 = 12 * (octave - 2) + semitone - 9;
  return 440.0 * std::pow(2.0, from_a440 / 12.0);
}

void ReadMusic(std::string_view text, MusicSettings& settings, std::vector<Note>& notes) {
  Scanner scan(text);
  while (!scan.AtEnd()) {
    char command = scan.Take();
    switch (command) {
      case 'A':
      case 'B':
      case 'C':
      case 'D':
      case 'E':
      case 'F':
      case 'G':
        ReadNote(command, scan, settings, notes);
        break;
      case 'N':
        ReadNoteNumber(scan, settings, notes);
        break;
      case 'P':
        ReadPause(scan, settings, notes);
        break;
      case 'L':
        settings.length = static_cast<int>(InRange(scan.RequiredNumber(), kMinLength, kMaxLength));
        break;
      case 'O':
        settings.octave = static_cast<int>(InRange(scan.RequiredNumber(), kMinOctave, kMaxOctave));
        break;
      case 'T':
        settings.tempo = static_cast<int>(InRange(scan.RequiredNumber(), kMinTempo, kMaxTempo));
        break;
      case '>':
        settings.octave = std::min(settings.octave + 1, kMaxOctave);
        break;
      case '<':
        settings.octave = std::max(settings.octave - 1, kMinOctave);
        break;
      case 'M':
        ReadMode(scan, settings);
        break;
      default:
        // X (play a substring) and the "=variable;" forms need the program's
        // variables, which no text here has: like any other letter, refused.
        CannotRead();
    }
  }
}

std::vector<Note> ReadMusicInSequence(std::span<const std::string_view> texts) {
  MusicSettings settings;
  std::vector<Note> notes;
  for (std::string_view text : texts) ReadMusic(text, settings, notes);
  return notes;
}

}  // namespace trov

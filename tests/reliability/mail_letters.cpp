/*
 * Joins each live index record with its seven text lines into one string and compares three sets
 * of such strings. Since that string is the map key, two letters match only when header and text
 * agree byte for byte, whatever slot they stand in. A header stored beside lines of a different
 * text thus forms a new key and shows up as foreign.
 */
#include "reliability/mail_letters.h"

#include <cstdint>

namespace trov::test {
namespace {

constexpr long kIndexLength = 118;
constexpr long kLineLength = 57;

int Int16At(const std::string& bytes, size_t at) {
  return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at]) |
                                   (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

std::string FileOf(const FileTree& game, const std::string& name) {
  auto it = game.find(name);
  return it == game.end() ? std::string() : it->second;
}

// The topic, enough to name a letter in a message.
std::string Topic(const std::string& letter) { return letter.substr(78, 30); }

}  // namespace

MailLetters LettersOf(const std::string& index, const std::string& text) {
  MailLetters letters;
  long records = static_cast<long>(index.size()) / kIndexLength;
  long lines = static_cast<long>(text.size()) / kLineLength;
  for (long k = 1; k <= records; ++k) {
    std::string record = index.substr(static_cast<size_t>((k - 1) * kIndexLength), kIndexLength);
    if (Int16At(record, 0) != 1) continue;
    int first = Int16At(record, 114);
    int last = Int16At(record, 116);
    // The line numbers at bytes 114 to 117 stay out of the key because they follow the slot, so a
    // letter moved to another slot still matches.
    std::string letter = record.substr(0, 114);
    if (first != 7 * k - 6 || last != 7 * k || last > lines) {
      letters.broken += " slot " + std::to_string(k) + " names lines " + std::to_string(first) +
                        "-" + std::to_string(last) + " of " + std::to_string(lines) + ";";
      continue;
    }
    letter += text.substr(static_cast<size_t>((first - 1) * kLineLength),
                          static_cast<size_t>(7 * kLineLength));
    letters.slots_of[letter].push_back(k);
  }
  return letters;
}

MailLetters LettersOf(const FileTree& game) {
  return LettersOf(FileOf(game, "MailCntl.dat"), FileOf(game, "Mail.dat"));
}

std::string MailProblems(const MailLetters& before, const MailLetters& whole,
                         const MailLetters& after) {
  // Broken slots count only in `after`, and a letter the whole run drops too is not reported as
  // lost.
  std::string problems = after.broken;
  for (const auto& [letter, slots] : before.slots_of) {
    if (whole.slots_of.count(letter) && !after.slots_of.count(letter)) {
      problems +=
          " lost the letter of slot " + std::to_string(slots.front()) + " (" + Topic(letter) + ");";
    }
  }
  for (const auto& [letter, slots] : after.slots_of) {
    if (!before.slots_of.count(letter) && !whole.slots_of.count(letter)) {
      problems += " slot " + std::to_string(slots.front()) + " (" + Topic(letter) +
                  ") shows lines that are not its own;";
    }
  }
  return problems;
}

}  // namespace trov::test

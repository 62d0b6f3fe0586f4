#pragma once
// Mail index and text records written out by hand from their layout, without
// the record code, for the deletion and compaction tests.

#include <string>

#include "data/hand_made_bytes.h"

namespace trov::test {

// The 118-byte index record of letter `id`: its names, topic and the three
// game words tell letters apart, so a record moved whole is recognised.
inline std::string IndexBytes(int in_use, int id, int from, int to, int first_line) {
  return Le16(in_use) + Le16(from) + Le16(to) + Padded("Sender " + std::to_string(from), 31) +
         Padded("Addressee " + std::to_string(to), 31) + Padded("05-17-2026", 10) +
         Padded("Letter " + std::to_string(id), 30) + Le16(id * 11) + Le16(-id) + Le16(1) +
         Le16(first_line) + Le16(first_line + 6);
}

// The seven 57-byte line records of letter `id`.
inline std::string LetterLines(int id) {
  std::string lines;
  for (int j = 1; j <= 7; ++j) {
    lines += Le16(1) + Padded("Letter " + std::to_string(id) + ", line " + std::to_string(j), 55);
  }
  return lines;
}

// A user record of random bytes with the given Status, name and MailWaiting.
inline std::string UserBytes(int status, std::string_view name, int mail_waiting,
                             unsigned seed) {
  std::string bytes = UserRecordBytes(status, name, seed);
  bytes.replace(91, 2, Le16(mail_waiting));
  return bytes;
}

}  // namespace trov::test

#pragma once
// Mail index and text records and user records written out byte by byte for
// the mail tests, from the files' layout and without the record code.

#include <string>
#include <string_view>
#include <vector>

#include "data/hand_made_bytes.h"

namespace trov::test {

struct IndexEntry {
  int in_use = 1;
  int from_user = 1;
  int to_user = 1;
  std::string from_name = "SYSOP";
  std::string to_name;
  std::string sent_date = "12-23-2026";
  std::string topic;
  int word108 = 0, word110 = 0, word112 = 1;
  int first_line = 0, last_line = 0;
};

// 118 bytes: InUse, FromUser, ToUser, FromName 31, ToName 31, SentDate 10,
// Topic 30, three words, FirstLine, LastLine.
inline std::string EntryBytes(const IndexEntry& e) {
  return Le16(e.in_use) + Le16(e.from_user) + Le16(e.to_user) + Padded(e.from_name, 31) +
         Padded(e.to_name, 31) + Padded(e.sent_date, 10) + Padded(e.topic, 30) + Le16(e.word108) +
         Le16(e.word110) + Le16(e.word112) + Le16(e.first_line) + Le16(e.last_line);
}

// An index entry for the letter in slot k, which owns lines 7k-6 to 7k.
inline IndexEntry InSlot(int slot, IndexEntry e) {
  e.first_line = 7 * slot - 6;
  e.last_line = 7 * slot;
  return e;
}

// 57 bytes: InUse, then the text blank-filled to 55.
inline std::string LineBytes(std::string_view text, int in_use = 1) {
  return Le16(in_use) + Padded(text, 55);
}

// Seven line records; lines not given are blank.
inline std::string LinesBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (size_t j = 0; j < 7; ++j) bytes += LineBytes(j < lines.size() ? lines[j] : "");
  return bytes;
}

// The index record of letter `id` with seven lines from `first_line`: its
// names, topic and the three game words tell letters apart, so a record moved
// whole is recognised.
inline std::string IndexBytes(int in_use, int id, int from, int to, int first_line) {
  return EntryBytes({.in_use = in_use,
                     .from_user = from,
                     .to_user = to,
                     .from_name = "Sender " + std::to_string(from),
                     .to_name = "Addressee " + std::to_string(to),
                     .sent_date = "05-17-2026",
                     .topic = "Letter " + std::to_string(id),
                     .word108 = id * 11,
                     .word110 = -id,
                     .word112 = 1,
                     .first_line = first_line,
                     .last_line = first_line + 6});
}

// The seven line records of letter `id`, each line telling its number.
inline std::string LetterLines(int id) {
  std::vector<std::string> lines;
  for (int j = 1; j <= 7; ++j) {
    lines.push_back("Letter " + std::to_string(id) + ", line " + std::to_string(j));
  }
  return LinesBytes(lines);
}

// A user record of random filler with Status, UserName and MailWaiting (offset 91) set.
inline std::string UserBytes(int status, std::string_view name, int mail_waiting, unsigned seed) {
  std::string bytes = UserRecordBytes(status, name, seed);
  bytes.replace(91, 2, Le16(mail_waiting));
  return bytes;
}

// The same record with only MailWaiting changed.
inline std::string WithMailWaiting(std::string record, int mail_waiting) {
  record.replace(91, 2, Le16(mail_waiting));
  return record;
}

}  // namespace trov::test

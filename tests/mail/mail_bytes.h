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
         Padded(e.to_name, 31) + Padded(e.sent_date, 10) + Padded(e.topic, 30) +
         Le16(e.word108) + Le16(e.word110) + Le16(e.word112) + Le16(e.first_line) +
         Le16(e.last_line);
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

// A user record of random filler with Status, UserName and MailWaiting (offset 91) set.
inline std::string PlayerBytes(int status, std::string_view name, int mail_waiting,
                               unsigned seed) {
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

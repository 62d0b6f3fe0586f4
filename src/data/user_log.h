#pragma once
// The user log's shared rules: records from 1, counts, players in use.

#include <algorithm>
#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "data/record_bytes.h"
#include "data/user_record.h"
#include "platform/files/files.h"
#include "platform/signals.h"

namespace trov {

// Opens Trov.Log for random access under the next free number; a log larger
// than kMaxUserLogBytes is error 75.
int OpenUserLog(Files& files, std::string_view dos_name = kUserLogName,
                std::source_location where = std::source_location::current());
// File length / 115, a remainder dropped.
std::int64_t RecordCount(Files& files, int log_file,
                         std::source_location where = std::source_location::current());
// Records with Status 1.
std::int64_t UserCount(Files& files, int log_file,
                       std::source_location where = std::source_location::current());
UserRecord ReadUser(Files& files, int log_file, std::int64_t record,
                    std::source_location where = std::source_location::current());
void WriteUser(Files& files, int log_file, std::int64_t record, const UserRecord& user,
               std::source_location where = std::source_location::current());

// The whole open log read once and decoded, for a run that visits most of
// it: the run's counts, its plan and its records come from here, and each
// record it writes goes to the file and to the image alike. Nothing else may
// write the log while the image serves.
class UserLogImage {
 public:
  // Records 1 to RecordCount in one read.
  UserLogImage(Files& files, int log_file,
               std::source_location where = std::source_location::current());
  std::int64_t Records() const { return static_cast<std::int64_t>(users_.size()); }
  bool Holds(std::int64_t record) const { return record >= 1 && record <= Records(); }
  std::string_view Bytes() const { return bytes_; }
  const std::vector<UserRecord>& Users() const { return users_; }
  // Records with Status 1.
  std::int64_t UserCount() const;
  // A record the image holds.
  const UserRecord& User(std::int64_t record) const;
  // Through the file, written over the bytes the image holds for it.
  void Write(std::int64_t record, const UserRecord& user,
             std::source_location where = std::source_location::current());

 private:
  Files& files_;
  int log_file_;
  std::string bytes_;
  std::vector<UserRecord> users_;
};

// Log records taken by one read when a walk passes many of them; a walk
// starts with a few and doubles them, as most walks stop early.
inline constexpr std::int64_t kUserRecordsPerRead = 512;
inline constexpr std::int64_t kUserRecordsFirstRead = 8;

// Calls visit(record, status) for records `from` to `to`, downwards when `from`
// is the greater, many records per read, until visit returns false. Records
// past the end of the file read as free (Status 0).
template <typename Visit>
void WalkStatus(Files& files, int log_file, std::int64_t from, std::int64_t to, Visit&& visit) {
  if (from < 1 || to < 1) return;
  bool down = from > to;
  std::int64_t low = std::min(from, to);
  std::int64_t high = std::max(from, to);
  std::int64_t left = high - low + 1;
  for (std::int64_t per_read = kUserRecordsFirstRead; left > 0;
       per_read = std::min(2 * per_read, kUserRecordsPerRead)) {
    ThrowIfSignalled();  // a huge log must not hold a signal up
    std::int64_t count = std::min(per_read, left);
    std::int64_t first = down ? low + left - count : high - left + 1;
    std::string block = files.GetRecords(log_file, first, count);
    for (std::int64_t i = 0; i < count; ++i) {
      std::int64_t k = down ? count - 1 - i : i;
      std::string_view record(block.data() + k * kUserRecordLength, kUserRecordLength);
      if (!visit(first + k, ReadInt16(record, 0))) return;
    }
    left -= count;
  }
}

// The first record from `from` up to `to` with Status 1, or 0.
std::int64_t NextPlayer(Files& files, int log_file, std::int64_t from, std::int64_t to);
// The last record from `from` down to `to` with Status 1, or 0.
std::int64_t PreviousPlayer(Files& files, int log_file, std::int64_t from, std::int64_t to);

}  // namespace trov

/*
 * Reads and writes the user log's records, either singly through an open file number or through
 * UserLogImage, which holds the log both as raw bytes and as decoded records. A Status of 1 marks
 * a player, for the counts and the searches alike. The image changes its two copies only after the
 * file write has returned, so a write that throws leaves them as they were.
 */
#include "data/user_log.h"

#include "platform/failure.h"
#include "platform/signals.h"

namespace trov {

int OpenUserLog(Files& files, std::string_view dos_name, std::source_location where) {
  CallSite site(where);
  int log_file = files.OpenRandomFree(dos_name, kUserRecordLength);
  files.LimitSize(log_file, kMaxUserLogBytes);
  return log_file;
}

std::int64_t RecordCount(Files& files, int log_file, std::source_location where) {
  CallSite site(where);
  // The division drops a partial last record, so the count covers whole records only.
  return files.Lof(log_file) / kUserRecordLength;
}

std::int64_t UserCount(Files& files, int log_file, std::source_location where) {
  CallSite site(where);
  std::int64_t count = 0;
  WalkStatus(files, log_file, 1, RecordCount(files, log_file),
             [&](std::int64_t, std::int16_t status) {
               if (status == 1) ++count;
               // True keeps the walk going to the last record, where FirstPlayer returns false to
               // stop it.
               return true;
             });
  return count;
}

UserRecord ReadUser(Files& files, int log_file, std::int64_t record, std::source_location where) {
  CallSite site(where);
  return DecodeUserRecord(files.Get(log_file, record));
}

void WriteUser(Files& files, int log_file, std::int64_t record, const UserRecord& user,
               std::source_location where) {
  CallSite site(where);
  files.Put(log_file, record, EncodeUserRecord(user));
}

UserLogImage::UserLogImage(Files& files, int log_file, std::source_location where)
    : files_(files), log_file_(log_file) {
  CallSite site(where);
  std::int64_t records = RecordCount(files, log_file);
  if (records < 1) return;
  bytes_ = files.GetRecords(log_file, 1, records);
  users_.reserve(static_cast<size_t>(records));
  for (std::int64_t k = 0; k < records; ++k) {
    // Records count from 1, so users_[k] is record k + 1, whose bytes start at k *
    // kUserRecordLength.
    users_.push_back(DecodeUserRecord(std::string_view(bytes_).substr(
        static_cast<size_t>(k * kUserRecordLength), kUserRecordLength)));
  }
}

std::int64_t UserLogImage::UserCount() const {
  return std::count_if(users_.begin(), users_.end(),
                       [](const UserRecord& user) { return user.Status == 1; });
}

const UserRecord& UserLogImage::User(std::int64_t record) const {
  if (!Holds(record)) Raise(error_code::kBadRecordNumber);
  return users_[static_cast<size_t>(record - 1)];
}

void UserLogImage::Write(std::int64_t record, const UserRecord& user, std::source_location where) {
  CallSite site(where);
  if (!Holds(record)) Raise(error_code::kBadRecordNumber);
  std::string bytes = EncodeUserRecord(user);
  // Checked before the resize, which would otherwise cut a longer record without a word.
  if (bytes.size() > static_cast<size_t>(kUserRecordLength)) Raise(error_code::kBadRecordLength);
  bytes.resize(kUserRecordLength, '\0');  // as Put pads a record
  const size_t at = static_cast<size_t>((record - 1) * kUserRecordLength);
  // The old bytes of the record are passed along with the new, so bytes_ must not be changed
  // before this call.
  files_.PutRecordsOver(log_file_, record, bytes,
                        std::string_view(bytes_).substr(at, kUserRecordLength));
  bytes_.replace(at, kUserRecordLength, bytes);
  // Decoded from the bytes written, not copied from `user`, so the image holds what a fresh read
  // would give.
  users_[static_cast<size_t>(record - 1)] = DecodeUserRecord(bytes);
}

namespace {

std::int64_t FirstPlayer(Files& files, int log_file, std::int64_t from, std::int64_t to) {
  // Record numbers start at 1, which leaves 0 free to mean that no player was found.
  std::int64_t found = 0;
  WalkStatus(files, log_file, from, to, [&](std::int64_t record, std::int16_t status) {
    if (status == 1) found = record;
    return found == 0;
  });
  return found;
}

}  // namespace

std::int64_t NextPlayer(Files& files, int log_file, std::int64_t from, std::int64_t to) {
  // An empty range gives 0 here. Without the test the walk would run downwards, as PreviousPlayer
  // has it do.
  return from > to ? 0 : FirstPlayer(files, log_file, from, to);
}

std::int64_t PreviousPlayer(Files& files, int log_file, std::int64_t from, std::int64_t to) {
  // Searching down from before record 1 (from 0, to 1) gives 0 rather than a walk upwards.
  return from < to ? 0 : FirstPlayer(files, log_file, from, to);
}

}  // namespace trov

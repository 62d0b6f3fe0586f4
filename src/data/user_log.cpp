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
  return files.Lof(log_file) / kUserRecordLength;
}

std::int64_t UserCount(Files& files, int log_file, std::source_location where) {
  CallSite site(where);
  std::int64_t count = 0;
  WalkStatus(files, log_file, 1, RecordCount(files, log_file),
             [&](std::int64_t, std::int16_t status) {
               if (status == 1) ++count;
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

namespace {

std::int64_t FirstPlayer(Files& files, int log_file, std::int64_t from, std::int64_t to) {
  std::int64_t found = 0;
  WalkStatus(files, log_file, from, to, [&](std::int64_t record, std::int16_t status) {
    if (status == 1) found = record;
    return found == 0;
  });
  return found;
}

}  // namespace

std::int64_t NextPlayer(Files& files, int log_file, std::int64_t from, std::int64_t to) {
  return from > to ? 0 : FirstPlayer(files, log_file, from, to);
}

std::int64_t PreviousPlayer(Files& files, int log_file, std::int64_t from, std::int64_t to) {
  return from < to ? 0 : FirstPlayer(files, log_file, from, to);
}

}  // namespace trov

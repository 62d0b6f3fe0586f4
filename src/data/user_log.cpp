#include "data/user_log.h"

#include "platform/failure.h"
#include "platform/signals.h"

namespace trov {

int OpenUserLog(Files& files, std::string_view dos_name, std::source_location where) {
  CallSite site(where);
  int number = files.FreeFile();
  files.OpenRandom(number, dos_name, kUserRecordLength);
  return number;
}

std::int64_t RecordCount(Files& files, int log_file, std::source_location where) {
  CallSite site(where);
  return files.Lof(log_file) / kUserRecordLength;
}

std::int64_t UserCount(Files& files, int log_file, std::source_location where) {
  CallSite site(where);
  std::int64_t count = 0;
  std::int64_t records = RecordCount(files, log_file);
  for (std::int64_t r = 1; r <= records; ++r) {
    ThrowIfSignalled();  // a huge log must not hold a signal up
    if (ReadUser(files, log_file, r).Status == 1) ++count;
  }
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

}  // namespace trov

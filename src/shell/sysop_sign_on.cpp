#include "shell/sysop_sign_on.h"

#include <cstdint>

#include "data/record_bytes.h"
#include "data/user_log.h"
#include "data/user_record.h"
#include "platform/failure.h"

namespace trov {
namespace {

// Unlike RecordCount, a trailing piece of 58 bytes or more counts as a record
// here. Reading that partial record gives its bytes and zeros for the rest
// (the file layer's rule), so its Status and name are what the piece holds;
// when it is taken or found, writing it back makes it a whole record.
std::int64_t RoundedRecordCount(Files& files, int log_file) {
  return (files.Lof(log_file) + kUserRecordLength / 2) / kUserRecordLength;
}

bool IsSysopRecord(const UserRecord& user) {
  return user.Status == 1 && Trim(user.UserName) == "SYSOP";
}

}  // namespace

void SysopSignOn(Context& cx) {
  Files& files = cx.machine.files;
  int log_file = OpenUserLog(files);
  std::int64_t count = RoundedRecordCount(files, log_file);

  std::int64_t found = 0;
  std::int64_t first_free = 0;
  for (std::int64_t r = 1; r <= count && found == 0; ++r) {
    UserRecord user = ReadUser(files, log_file, r);
    if (IsSysopRecord(user)) {
      found = r;
    } else if (first_free == 0 && user.Status != 1) {
      first_free = r;
    }
  }
  const bool is_new = found == 0;
  const std::int64_t sysop = !is_new ? found : first_free != 0 ? first_free : count + 1;
  // A number that SysopNumber cannot hold is Overflow before anything is
  // written, so a full log is not grown by a record at every start.
  const std::int16_t sysop_number = CheckedInt16(static_cast<double>(sysop));
  if (is_new) WriteUser(files, log_file, sysop, NewUserRecord());

  UserRecord user = ReadUser(files, log_file, sysop);
  user.UserName = FixedWidth("SYSOP", 31);
  user.LastDate = cx.machine.clock.Date();
  user.LastTime = cx.machine.clock.Time();
  user.MinutesRan = 0;
  user.Cloaked = 1;
  cx.state.SysopMailWaiting = user.MailWaiting;
  WriteUser(files, log_file, sysop, user);
  files.Close(log_file);
  cx.state.SysopNumber = sysop_number;
}

}  // namespace trov

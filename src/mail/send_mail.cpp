#include "mail/send_mail.h"

#include "data/user_log.h"
#include "console/console.h"

namespace trov {

std::int64_t DeliverCopy(Context& cx, int log_file, std::int64_t user, std::string_view to_name,
                         const ComposedLetter& letter, std::int64_t first_candidate) {
  Files& files = cx.m.files;
  std::int64_t slot = AllocateSlot(files, first_candidate);
  Letter copy;
  copy.from_user = cx.state.SysopNumber;
  copy.to_user = user;
  copy.from_name = "SYSOP";
  copy.to_name = std::string(to_name);
  copy.sent_date = cx.m.clock.Date();
  copy.topic = letter.topic;
  copy.lines = letter.lines;
  WriteLetter(files, slot, copy);
  SetMailFlag(files, log_file, user);
  return slot;
}

void SendMailToUser(Context& cx, int log_file, std::int64_t user) {
  std::string name = ReadUser(cx.m.files, log_file, user).UserName;
  ComposedLetter letter = ComposeLetter(cx, name);
  if (letter.abandoned) return;
  DeliverCopy(cx, log_file, user, name, letter);
}

void SendMailToAll(Context& cx) {
  ComposedLetter letter = ComposeLetter(cx, kAllPlayers);
  if (letter.abandoned) return;
  Files& files = cx.m.files;
  int log_file = OpenUserLog(files);
  std::int64_t records = RecordCount(files, log_file);
  if (records < 1) {
    Screen& screen = cx.m.screen;
    screen.Clear();
    screen.PrintLine();
    screen.PrintLine("  There is no one to send your mail to, sorry!");
    screen.PrintLine();
    Delay(cx, 3);
    files.Close(log_file);
    return;
  }
  // Nothing frees a slot between two copies, so each search for a free slot
  // starts past the slot the copy before took.
  std::int64_t first_candidate = 1;
  for (std::int64_t user = 1; user <= records; ++user) {
    if (ReadUser(files, log_file, user).Status == 1) {
      first_candidate = DeliverCopy(cx, log_file, user, kAllPlayers, letter, first_candidate) + 1;
    }
  }
  files.Close(log_file);
}

}  // namespace trov

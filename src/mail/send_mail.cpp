#include "mail/send_mail.h"

#include "data/user_log.h"
#include "console/console.h"

namespace trov {
namespace {

Letter CopyFor(Context& cx, std::int64_t user, std::string_view to_name,
               const ComposedLetter& letter) {
  Letter copy;
  copy.from_user = cx.state.SysopNumber;
  copy.to_user = user;
  copy.from_name = "SYSOP";
  copy.to_name = std::string(to_name);
  copy.sent_date = cx.m.clock.Date();
  copy.topic = letter.topic;
  copy.lines = letter.lines;
  return copy;
}

// The mail files of a run of copies, opened with the first copy: a run that
// writes nothing leaves no mail file behind. A failure leaves them to the
// program's failure path, which closes every file.
struct OpenMailFiles {
  int index = 0;  // 0 while not open
  int text = 0;
  void OpenIfClosed(Files& files) {
    if (index != 0) return;
    index = OpenMailIndex(files);
    text = OpenMailText(files);
  }
  void CloseIfOpen(Files& files) {
    if (index == 0) return;
    files.Close(text);
    files.Close(index);
    index = text = 0;
  }
};

}  // namespace

std::int64_t DeliverCopy(Context& cx, int log_file, std::int64_t user, std::string_view to_name,
                         const ComposedLetter& letter, std::int64_t first_candidate) {
  Files& files = cx.m.files;
  std::int64_t slot = AllocateSlot(files, first_candidate);
  WriteLetter(files, slot, CopyFor(cx, user, to_name, letter));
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
  // Only the copies change the mail files while they stay open, and none
  // frees a slot, so each search for a free slot starts past the last taken.
  OpenMailFiles mail;
  std::int64_t first_candidate = 1;
  WalkStatus(files, log_file, 1, records, [&](std::int64_t user, std::int16_t status) {
    if (status != 1) return true;
    mail.OpenIfClosed(files);
    std::int64_t slot = AllocateSlot(files, mail.index, first_candidate);
    WriteLetter(files, mail.index, mail.text, slot, CopyFor(cx, user, kAllPlayers, letter));
    SetMailFlag(files, log_file, user);
    first_candidate = slot + 1;
    return true;
  });
  mail.CloseIfOpen(files);
  files.Close(log_file);
}

}  // namespace trov

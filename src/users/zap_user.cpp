#include "users/zap_user.h"

#include <string>

#include "console/console.h"
#include "data/memory_file.h"
#include "data/record_bytes.h"
#include "data/user_log.h"
#include "mail/compress_mail.h"
#include "mail/mend_traces.h"
#include "platform/signals.h"

namespace trov {
namespace {

// The sysop's yes, in either case; any other key keeps the player.
bool SysopSaysZap(Context& cx, const std::string& name) {
  Screen& screen = cx.machine.screen;
  screen.Clear();
  screen.Locate(10, 10);
  screen.Print("I am about to make  \" " + name + " \"  history.");
  screen.Locate(12, 10);
  screen.Print("Do you want this player zapped?  Yes/No => ");
  if (UpperKey(WaitKey(cx)) != "Y") {
    screen.PrintLine("User Data Saved!");
    Delay(cx, 1);
    return false;
  }
  screen.PrintLine("Zapping");
  ShowScreenNow(cx);
  return true;
}

}  // namespace

namespace {

// The existence test and the delete of old, in one: FileExists would remove
// an empty file itself and the zap a full one, so no such file is left either
// way. Without a TrovData folder there is no memory file, as for a player who
// has none.
void DeleteMemoryFile(Context& cx, std::int64_t record) {
  cx.machine.files.KillIfPresent(MemoryFileName(record, MemoryNameForm::kZap));
}

}  // namespace

void ZapUser(Context& cx, int log_file, const std::int64_t record) {
  Files& files = cx.machine.files;
  std::string name = TrimRight(ReadUser(files, log_file, record).UserName);
  if (cx.state.AutoMode != 1) {
    if (!SysopSaysZap(cx, name)) return;
    // The purge mends before its deletions; the review's zap does so here.
    MendTracesOnce(cx, log_file);
  }

  // What hangs off the record goes before the record: stopped at any step,
  // the log still holds the player (perhaps with fewer letters and no memory
  // file, which the game makes anew) or a free slot that owns nothing.
  DeferSignals deletion;
  DeleteUserMail(cx, record, log_file);
  DeleteMemoryFile(cx, record);
  FreePlayerRecord(cx, log_file, record);
}

void DeletePlayersBelongings(Context& cx, int log_file, std::int64_t record, MailLetterMap& letters,
                             UserLogImage* log) {
  DeferSignals deletion;
  DeleteUserMail(cx, record, log_file, &letters, log);
  DeleteMemoryFile(cx, record);
}

void FreePlayerRecord(Context& cx, int log_file, std::int64_t record, UserLogImage* log) {
  if (log) {
    UserRecord user = log->User(record);
    user.Status = 0;
    log->Write(record, user);
    return;
  }
  Files& files = cx.machine.files;
  UserRecord user = ReadUser(files, log_file, record);
  user.Status = 0;
  WriteUser(files, log_file, record, user);
}

}  // namespace trov

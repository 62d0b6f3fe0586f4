#include "shell/start_up.h"

#include "data/user_log.h"
#include "levels/print_levels.h"
#include "levels/view_level.h"
#include "levels/make_trov.h"
#include "mail/read_mail.h"
#include "mail/send_mail.h"
#include "maintenance/purge_users.h"
#include "maintenance/unattended_purge.h"
#include "shell/menu_logic.h"
#include "shell/music.h"
#include "shell/sysop_sign_on.h"
#include "shell/view_trov.h"
#include "shell/welcome.h"
#include "users/review_users.h"

namespace trov {
namespace {

enum Choice {
  kQuit = 1,
  kConvert,
  kUserReview,
  kViewLevel,
  kShowConfiguration,
  kReadAllMail,
  kPurge,
  kSendToAll,
  kPrintLevels,
};

void ShowSysopMail(Context& cx) {
  int log_file = OpenUserLog(cx.m.files, "Trov.Log");
  ReadUserMail(cx, log_file, cx.state.SysopNumber);
  cx.m.files.Close(log_file);
}

}  // namespace

RunOutcome StartProgram(Context& cx, bool unattended) {
  Screen& screen = cx.m.screen;
  screen.SetColor(15, 4);
  screen.Clear();
  if (unattended) {
    return RunUnattendedPurge(cx) == 0 ? RunOutcome::kUnattendedFinished
                                       : RunOutcome::kUnattendedRefused;
  }
  cx.state.AutoMode = 0;
  SysopSignOn(cx);
  MusicStep(cx);
  Welcome(cx);
  if (cx.state.SysopMailWaiting != 0) ShowSysopMail(cx);
  MainLoop(cx);
  return RunOutcome::kQuit;
}

void MainLoop(Context& cx) {
  while (true) {
    switch (MenuLogic(cx)) {
      case kQuit:
        cx.m.screen.Clear();
        return;
      case kShowConfiguration:
        ViewTrov(cx);
        break;
      case kViewLevel:
        ViewLevel(cx, 0);
        break;
      case kPrintLevels:
        PrintLevels(cx);
        break;
      case kConvert:
        MakeTrov(cx);
        break;
      case kReadAllMail:
        ReadAllMail(cx);
        break;
      case kSendToAll:
        SendMailToAll(cx);
        break;
      case kUserReview:
        ReviewUsers(cx);
        break;
      case kPurge:
        PurgeUsers(cx);
        break;
      default:
        break;
    }
  }
}

}  // namespace trov

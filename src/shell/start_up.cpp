/*
 * Takes a run from the first cleared screen to its end. An unattended run goes straight to the
 * purge and reports how it ended; an interactive one signs the sysop on, shows the banner and any
 * waiting mail, then stays in MainLoop, which hands each menu choice to its own screen and comes
 * back for the next.
 */
#include "shell/start_up.h"

#include "data/size_limits.h"
#include "data/user_log.h"
#include "levels/make_trov.h"
#include "levels/print_levels.h"
#include "levels/view_level.h"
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

void ShowSysopMail(Context& cx) {
  int log_file = OpenUserLog(cx.machine.files);
  ReadUserMail(cx, log_file, cx.state.SysopNumber);
  cx.machine.files.Close(log_file);
}

}  // namespace

RunOutcome StartProgram(Context& cx, bool unattended) {
  Screen& screen = cx.machine.screen;
  screen.SetColor(15, 4);
  screen.Clear();
  if (unattended) {
    return RunUnattendedPurge(cx) == 0 ? RunOutcome::kUnattendedFinished
                                       : RunOutcome::kUnattendedRefused;
  }
  cx.state.AutoMode = 0;
  // The sign-on writes the log before the sysop's mail is read.
  RefuseOversizedPlayerFiles(cx.machine.files);
  // Has to precede the mail test and ShowSysopMail: it sets the SysopMailWaiting and SysopNumber
  // they read.
  SysopSignOn(cx);
  MusicStep(cx);
  Welcome(cx);
  if (cx.state.SysopMailWaiting != 0) ShowSysopMail(cx);
  MainLoop(cx);
  return RunOutcome::kQuit;
}

void MainLoop(Context& cx) {
  while (true) {
    // With no default, a choice that lacks a case would just bring the menu up again.
    switch (MenuLogic(cx)) {
      case MainMenuChoice::kQuit:
        // Leaves by return, since a break would end only the switch and not the loop.
        cx.machine.screen.Clear();
        return;
      case MainMenuChoice::kShowConfiguration:
        ViewTrov(cx);
        break;
      case MainMenuChoice::kViewLevel:
        ViewLevel(cx, 0);
        break;
      case MainMenuChoice::kPrintLevels:
        PrintLevels(cx);
        break;
      case MainMenuChoice::kConvert:
        MakeTrov(cx);
        break;
      case MainMenuChoice::kReadAllMail:
        ReadAllMail(cx);
        break;
      case MainMenuChoice::kSendToAll:
        SendMailToAll(cx);
        break;
      case MainMenuChoice::kUserReview:
        ReviewUsers(cx);
        break;
      case MainMenuChoice::kPurge:
        PurgeUsers(cx);
        break;
    }
  }
}

}  // namespace trov

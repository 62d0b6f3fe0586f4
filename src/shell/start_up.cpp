#include "shell/start_up.h"

#include "data/user_log.h"
#include "shell/menu_logic.h"
#include "shell/music.h"
#include "shell/sysop_sign_on.h"
#include "shell/view_trov.h"
#include "shell/welcome.h"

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
  // The mail reader is not built yet; the sysop's letters stay waiting.
  cx.m.files.Close(log_file);
}

}  // namespace

RunOutcome StartProgram(Context& cx, bool unattended) {
  Screen& screen = cx.m.screen;
  screen.SetColor(15, 4);
  screen.Clear();
  if (unattended) {
    cx.state.AutoMode = 1;
    // The purge of idle players is not built yet.
    return RunOutcome::kUnattendedUnavailable;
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
      case kConvert:
      case kUserReview:
      case kViewLevel:
      case kReadAllMail:
      case kPurge:
      case kSendToAll:
      case kPrintLevels:
      default:
        // Not built yet: back to the menu.
        break;
    }
  }
}

}  // namespace trov

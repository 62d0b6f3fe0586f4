/*
 * Escapes the line first, then hands it to the hook if one is set, otherwise to syslog.
 */
#include "platform/system_log.h"

#include <syslog.h>

#include "platform/log_text.h"

namespace trov {
namespace {

SystemLogHook& Hook() {
  static SystemLogHook hook;
  return hook;
}

}  // namespace

void WriteSystemLogLine(std::string_view line, bool failed) {
  int priority = failed ? LOG_ERR : LOG_INFO;
  std::string escaped = EscapeControls(line);
  if (Hook()) {
    Hook()(priority, escaped);
    return;
  }
  openlog("trovutil", LOG_PID, LOG_USER);
  // The fixed format keeps a percent sign in the line from being read as a directive.
  syslog(priority, "%s", escaped.c_str());
  closelog();
}

void SetSystemLogHook(SystemLogHook hook) { Hook() = std::move(hook); }

}  // namespace trov

/*
 * Sends the sysop's lines straight on: notes to standard error, the others to the system log.
 */
#include "platform/notices.h"

#include "platform/log_text.h"
#include "platform/system_log.h"

namespace trov {

void HostNotices::Note(std::string_view line) { WriteStderrLine(line); }

void HostNotices::SystemLog(std::string_view line, bool failed) {
  WriteSystemLogLine(line, failed);
}

}  // namespace trov

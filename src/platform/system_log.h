#pragma once
// One line to the system log (syslog(3), ident "trovutil"), control bytes
// escaped so a name cannot end the line.

#include <functional>
#include <string>
#include <string_view>

namespace trov {

// Informational when `failed` is false, an error otherwise.
void WriteSystemLogLine(std::string_view line, bool failed);

// Where the line goes instead of syslog(3), for a test; empty puts syslog back.
using SystemLogHook = std::function<void(int priority, const std::string& line)>;
void SetSystemLogHook(SystemLogHook hook);

}  // namespace trov

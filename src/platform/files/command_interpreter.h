#pragma once
// The few DOS command lines the program runs ("Del pattern", "Copy from to",
// each optionally "> file"), carried out directly by name, never by a shell.

#include <string>
#include <string_view>

#include "platform/files/files.h"

namespace trov {

struct CommandResult {
  // What the command would have printed, CR LF lines; empty when redirected.
  std::string screen_output;
};

// Any other command text is error 5.
CommandResult RunCommandLine(Files& files, std::string_view command_line);

}  // namespace trov

#pragma once

#include <string>
#include <vector>

namespace trov {

enum class CommandLineRequest { kInteractive, kUnattended, kHelp, kVersion };

// Any argument text selects the unattended purge, except a lone request for
// help or the version, which must never start a purge.
CommandLineRequest ReadCommandLine(const std::vector<std::string>& arguments);

std::string UsageText();
std::string VersionText();

}  // namespace trov

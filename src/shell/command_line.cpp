#include "shell/command_line.h"

namespace trov {

CommandLineRequest ReadCommandLine(const std::vector<std::string>& arguments) {
  if (arguments.size() == 1) {
    const std::string& only = arguments[0];
    if (only == "--help" || only == "-h" || only == "/?") return CommandLineRequest::kHelp;
    if (only == "--version") return CommandLineRequest::kVersion;
  }
  std::string tail;
  for (const std::string& argument : arguments) {
    if (!tail.empty()) tail += ' ';
    tail += argument;
  }
  size_t first = tail.find_first_not_of(' ');
  return first == std::string::npos ? CommandLineRequest::kInteractive
                                    : CommandLineRequest::kUnattended;
}

std::string UsageText() {
  return "Usage: trovutil            the sysop's utility, run in the game's directory\n"
         "       trovutil ANYTHING   the unattended purge of players idle over 30 days\n"
         "       trovutil --help     this text\n"
         "       trovutil --version  the version\n"
         "\n"
         "Exit status: 0 done, 1 a failure (recorded in TROVUTIL.ERR), 2 no usable\n"
         "terminal for the interactive program, 128+N ended by signal N.\n";
}

std::string VersionText() { return std::string("trovutil ") + TROV_VERSION + "\n"; }

}  // namespace trov

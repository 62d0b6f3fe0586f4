#include "shell/report_runs.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "data/game_directory.h"
#include "maintenance/reset_game.h"
#include "platform/log_text.h"
#include "reports/game_export.h"
#include "reports/write_bulletin.h"

namespace trov {
namespace {

// The shell refuses a folder that is no game's before it takes the lock;
// this is the same test for a caller that comes here another way.
bool InAGame(Context& cx) {
  if (HoldsGameFiles(cx.machine.files)) return true;
  WriteStderrLine("trovutil: this folder holds no Trov.Log or Trov.CFG: not a game directory");
  return false;
}

// On a terminal the sysop is asked; without one only --yes will do.
bool ResetConfirmed(const CommandLine& line) {
  if (line.reset_confirmed) return true;
  if (!isatty(STDIN_FILENO)) {
    WriteStderrLine("trovutil: --reset without a terminal needs --yes; nothing was done");
    return false;
  }
  std::fputs("Delete every player, letter and memory file? [y/N] ", stderr);
  std::fflush(stderr);
  std::string answer;
  if (!std::getline(std::cin, answer) || !IsYes(answer)) {
    WriteStderrLine("trovutil: nothing was deleted");
    return false;
  }
  return true;
}

}  // namespace

bool IsYes(const std::string& answer) {
  std::string word;
  for (char c : answer) {
    if (c != ' ' && c != '\r')
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return word == "y" || word == "yes";
}

int RunBulletin(Context& cx, const CommandLine& line) {
  if (!InAGame(cx)) return kExitNotAGame;
  WriteBulletin(cx, line.bulletin_dir, line.bulletin_top);
  return 0;
}

int RunExport(Context& cx, const CommandLine& line) {
  if (!InAGame(cx)) return kExitNotAGame;
  std::string text =
      ExportGame(cx, line.export_letters ? ExportKind::kLetters : ExportKind::kPlayers,
                 line.export_csv ? ExportFormat::kCsv : ExportFormat::kJson, line.export_all);
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    WriteStderrLine(std::string("trovutil: cannot write to standard output: ") +
                    std::strerror(errno));
    return 1;
  }
  return 0;
}

int RunReset(Context& cx, const CommandLine& line) {
  if (!InAGame(cx)) return kExitNotAGame;
  if (!ResetConfirmed(line)) return 1;
  return ResetGame(cx);
}

}  // namespace trov

#include "shell/run_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/host_files.h"
#include "platform/lp_printer.h"
#include "platform/music/alsa_output.h"
#include "platform/music/background_player.h"
#include "platform/plain_output.h"
#include "platform/printer.h"
#include "platform/signals.h"
#include "platform/speaker.h"
#include "platform/terminal/curses_terminal.h"
#include "shell/command_line.h"
#include "shell/error_trap.h"
#include "shell/start_up.h"

namespace trov {
namespace {

constexpr int kExitNoTerminal = 2;
constexpr int kExitUsage = 2;

// The usage and the version; a write that fails (a full disk) is status 1.
int PrintOnStandardOutput(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "trovutil: cannot write to standard output: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

int UsageError(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  return kExitUsage;
}

std::string NotYetBuilt(const CommandLine& line) {
  switch (line.request) {
    case CommandLineRequest::kDryRun: return "--dry-run";
    case CommandLineRequest::kListBackups: return "--list-backups";
    case CommandLineRequest::kRestore: return "--restore";
    default: break;
  }
  // A purge with the usual 30 days would delete players the sysop meant to keep.
  if (line.idle_days != kDefaultIdleDays) return "--days";
  return "";
}

bool HasUsableTerminal() {
  const char* term = std::getenv("TERM");
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && term && *term &&
         std::string(term) != "dumb";
}

}  // namespace

int Main(int argc, char** argv) {
  CommandLine line = ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (line.request == CommandLineRequest::kHelp) return PrintOnStandardOutput(UsageText());
  if (line.request == CommandLineRequest::kVersion) return PrintOnStandardOutput(VersionText());
  if (line.request == CommandLineRequest::kUsageError) return UsageError(line.usage_error);
  if (!line.directory.empty()) {
    std::string why = EnterDirectory(line.directory);
    if (!why.empty()) return UsageError(why);
  }
  if (std::string missing = NotYetBuilt(line); !missing.empty()) {
    std::fprintf(stderr, "trovutil: %s is not available in this build\n", missing.c_str());
    return kExitUsage;
  }
  CommandLineRequest request = line.request;
  bool unattended = request == CommandLineRequest::kUnattended;
  bool has_terminal = HasUsableTerminal();
  if (!unattended && !has_terminal) {
    std::fputs(
        "trovutil: the interactive utility needs a terminal (standard input and output on a "
        "terminal, TERM set); start it with an argument for the unattended purge\n",
        stderr);
    return kExitNoTerminal;
  }

  // Ours before curses starts, so curses keeps its hands off these signals.
  InstallSignalHandlers(has_terminal ? CursesTerminal::EmergencyReset() : "");
  std::unique_ptr<CursesTerminal> terminal;
  if (has_terminal) {
    std::string why;
    terminal = CursesTerminal::Start(why);
    if (!terminal && !unattended) {
      std::fprintf(stderr, "trovutil: cannot use this terminal: %s\n", why.c_str());
      return kExitNoTerminal;
    }
  }

  Screen screen;
  PosixFiles host;
  Files files(host, ".");
  LpPrinter printer;
  SystemClock system_clock;
  SkippingClock skipping_clock;
  PlainKeyboard plain_keyboard;
  std::unique_ptr<PlainTranscript> transcript;
  Display* display = nullptr;
  Keyboard* keyboard = nullptr;
  Clock* clock = nullptr;
  if (terminal) {
    display = terminal.get();
    keyboard = terminal.get();
    clock = &system_clock;
  } else {
    transcript = std::make_unique<PlainTranscript>(screen, stdout);
    screen.SetObserver(transcript.get());
    display = transcript.get();
    keyboard = &plain_keyboard;
    clock = &skipping_clock;
  }
  // The tune is heard in the interactive run only; the unattended run is silent.
  SilentSpeaker silent_speaker;
  std::unique_ptr<AlsaOutput> sound;
  std::unique_ptr<BackgroundPlayer> player;
  if (!unattended) {
    sound = std::make_unique<AlsaOutput>();
    player = std::make_unique<BackgroundPlayer>(*clock, sound.get());
  }
  Speaker& speaker = player ? static_cast<Speaker&>(*player) : silent_speaker;
  Machine machine{screen, *keyboard, *display, *clock, files, speaker, printer};
  Context cx{machine, {}, {}, false};

  TrapOutcome outcome = RunUnderErrorTrap(
      cx,
      [&] {
        StartProgram(cx, unattended);
        display->Present(screen);
      },
      // The record stays readable after the terminal's own screen is back.
      terminal != nullptr);

  if (transcript) transcript->Flush();
  if (terminal) terminal->Restore();
  if (!outcome.for_stderr.empty()) std::fputs(outcome.for_stderr.c_str(), stderr);
  return outcome.status;
}

}  // namespace trov

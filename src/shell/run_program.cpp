#include "shell/run_program.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/game_directory.h"
#include "maintenance/backup_restore.h"
#include "maintenance/purge_preview.h"
#include "maintenance/unattended_purge.h"
#include "platform/clock.h"
#include "platform/files/files.h"
#include "platform/files/host_files.h"
#include "platform/files/run_lock.h"
#include "platform/game_owner.h"
#include "platform/log_text.h"
#include "platform/lp_printer.h"
#include "platform/music/alsa_output.h"
#include "platform/music/background_player.h"
#include "platform/notices.h"
#include "platform/plain_output.h"
#include "platform/printer.h"
#include "platform/quiet_run.h"
#include "platform/signals.h"
#include "platform/speaker.h"
#include "platform/terminal/terminal.h"
#include "reports/write_bulletin.h"
#include "shell/command_line.h"
#include "shell/error_trap.h"
#include "shell/report_runs.h"
#include "shell/start_up.h"

namespace trov {
namespace {

constexpr int kExitNoTerminal = 2;
// The unattended run that finds another run in its directory: try again later.
constexpr int kExitBusyUnattended = 75;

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
  WriteStderrLine(line);
  return kExitUsage;
}

// The game directory as the sysop named it, or where the run started.
std::string DirectoryNamed(const std::string& directory) {
  if (!directory.empty()) return directory;
  std::error_code error;
  std::filesystem::path here = std::filesystem::current_path(error);
  return error ? std::string(".") : here.string();
}

// The one system log line of an unattended purge that never started, in the
// game's directory as the purge names it, or in `directory` as given where it
// could not be entered.
int NotRun(const CommandLine& line, int status, const std::string& why,
           const std::string& directory = "") {
  if (line.request != CommandLineRequest::kUnattended) return status;
  PurgeSummary summary;
  summary.game_directory = DirectoryNamed(directory);
  summary.date = SystemClock().Date();
  summary.not_run = why;
  HostNotices notices;
  LogUnattendedRun(notices, summary, status);
  return status;
}

// As root, the game's owner from here on; false when that could not be done.
bool WorkAsOwnerOf(const std::string& directory) {
  GameOwnerOutcome outcome = WorkAsGameOwner();
  if (!outcome.failure.empty()) {
    WriteStderrLine("trovutil: cannot work as " +
                    (outcome.account ? outcome.account->name : std::string("the game's owner")) +
                    ", the owner of " + DirectoryNamed(directory) + " (" + outcome.failure +
                    "); nothing was done");
    return false;
  }
  if (outcome.account) {
    WriteStderrLine("trovutil: working as " + outcome.account->name + ", the owner of " +
                    DirectoryNamed(directory));
  }
  return true;
}

// The exit status of a run that ended without a failure.
int RunRequest(Context& cx, const CommandLine& line, bool unattended) {
  switch (line.request) {
    case CommandLineRequest::kDryRun:
      return PreviewPurge(cx, line.idle_days);
    case CommandLineRequest::kListBackups:
      return ListBackups(cx);
    case CommandLineRequest::kRestore:
      return RestoreBackup(cx, line.restore_stamp);
    case CommandLineRequest::kBulletin:
      return RunBulletin(cx, line);
    case CommandLineRequest::kExport:
      return RunExport(cx, line);
    case CommandLineRequest::kReset:
      return RunReset(cx, line);
    default:
      break;
  }
  RunOutcome outcome = StartProgram(cx, unattended);
  // From the purged log, once the purge is done.
  if (unattended && !line.bulletin_dir.empty()) {
    WriteBulletin(cx, line.bulletin_dir, line.bulletin_top);
  }
  return outcome == RunOutcome::kUnattendedRefused ? kExitFailure : 0;
}

// The machine's parts for one run, in the order they are made; they go in
// the reverse order, the tune's player before the clock it reads.
struct Backends {
  std::unique_ptr<Terminal> terminal;
  Screen screen;
  PosixFiles host;
  Files files{host, "."};
  LpPrinter printer;
  HostNotices notices;
  SystemClock system_clock;
  SkippingClock skipping_clock;
  PlainKeyboard plain_keyboard;
  std::unique_ptr<PlainTranscript> transcript;
  SilentSpeaker silent_speaker;
  std::unique_ptr<AlsaOutput> sound;
  std::unique_ptr<BackgroundPlayer> player;
  Display* display = nullptr;
  Keyboard* keyboard = nullptr;
  Clock* clock = nullptr;
  Speaker* speaker = nullptr;
};

// The terminal when there is one, else plain lines on standard output with a
// clock that skips its pauses; the tune only where `with_tune`.
void ChooseBackends(Backends& b, bool with_tune, std::FILE* report) {
  if (b.terminal) {
    b.display = &b.terminal->display();
    b.keyboard = &b.terminal->keyboard();
    b.clock = &b.system_clock;
  } else {
    b.transcript = std::make_unique<PlainTranscript>(b.screen, report);
    b.screen.SetObserver(b.transcript.get());
    b.display = b.transcript.get();
    b.keyboard = &b.plain_keyboard;
    b.clock = &b.skipping_clock;
  }
  b.speaker = &b.silent_speaker;
  if (with_tune) {
    b.sound = std::make_unique<AlsaOutput>();
    b.player = std::make_unique<BackgroundPlayer>(*b.clock, b.sound.get());
    b.speaker = b.player.get();
  }
}

int RunOn(Backends& b, const CommandLine& line, bool unattended) {
  Machine machine{b.screen, *b.keyboard, *b.display, *b.clock,
                  b.files,  *b.speaker,  b.printer,  b.notices};
  Context cx{machine, {}, {}, false};
  cx.unattended_idle_days = line.idle_days;
  cx.keep_names = line.keep_names;
  int run_status = 0;
  TrapOutcome outcome = RunUnderErrorTrap(
      cx,
      [&] {
        run_status = RunRequest(cx, line, unattended);
        b.display->Present(b.screen);
      },
      // The record stays readable after the terminal's own screen is back.
      b.terminal != nullptr);
  if (b.transcript) b.transcript->Flush();
  if (b.terminal) b.terminal->Restore();
  // Already escaped where it holds names.
  if (!outcome.for_stderr.empty()) WriteStderrText(outcome.for_stderr);
  int status = outcome.status != 0 ? outcome.status : run_status;
  // A report that never reached standard output is a failed run, as for --help.
  if (b.transcript && !b.transcript->OutputFailure().empty()) {
    WriteStderrLine("trovutil: cannot write to standard output: " + b.transcript->OutputFailure());
    if (status == 0) status = kExitFailure;
  }
  return status;
}

// Where no lock can be had, the sysop at the keyboard and the runs that only
// read go on, warned; the purge and the restore, which nobody watches or which
// replace files, do not.
bool GoOnUnlocked(const CommandLine& line, const std::string& why) {
  CommandLineRequest request = line.request;
  bool goes_on = request == CommandLineRequest::kInteractive ||
                 request == CommandLineRequest::kDryRun ||
                 request == CommandLineRequest::kListBackups ||
                 request == CommandLineRequest::kBulletin || request == CommandLineRequest::kExport;
  WriteStderrLine(
      "trovutil: no lock can be taken in this directory, so another run could work "
      "beside this one (" +
      why + ")" + (goes_on ? "; going on" : "; nothing was done"));
  if (!goes_on) NotRun(line, kExitFailure, "no lock can be taken in this directory");
  return goes_on;
}

// From the lock on the game directory to the end of the run; the report goes
// to `report` where there is no terminal.
int RunInGameDirectory(const CommandLine& line, std::FILE* report) {
  CommandLineRequest request = line.request;
  bool unattended = request == CommandLineRequest::kUnattended;
  // The dry run, the backup list and the restore print plain lines and ask nothing.
  bool tool = request == CommandLineRequest::kDryRun ||
              request == CommandLineRequest::kListBackups ||
              request == CommandLineRequest::kRestore || request == CommandLineRequest::kBulletin ||
              request == CommandLineRequest::kExport || request == CommandLineRequest::kReset;
  // One run at a time in the game directory, from here to the end of the run;
  // those that only read may run beside one another.
  bool reads_only =
      request == CommandLineRequest::kBulletin || request == CommandLineRequest::kExport;
  RunLock lock = LockGameDirectory(".", nullptr, reads_only ? LockKind::kShared : LockKind::kWhole);
  if (lock.state() == RunLockState::kBusy) {
    WriteStderrText(kAnotherRunMessage);
    return NotRun(line, unattended || tool ? kExitBusyUnattended : kExitNoTerminal,
                  "another run of trovutil is working in this directory");
  }
  if (lock.state() == RunLockState::kUnavailable && !GoOnUnlocked(line, lock.why())) {
    return kExitFailure;
  }
  // The unattended run prints its report as lines even on a terminal, so it
  // stays there after the run, and it never waits for a reader.
  bool has_terminal = !tool && !unattended && HasUsableTerminal();
  if (!unattended && !tool && !has_terminal) {
    std::fputs(
        "trovutil: the interactive utility needs a terminal (standard input and output on a "
        "terminal, TERM set); start it with an argument for the unattended purge\n",
        stderr);
    return kExitNoTerminal;
  }

  // Ours before curses starts, so curses keeps its hands off these signals.
  InstallSignalHandlers(has_terminal ? TerminalEmergencyReset() : "");
  Backends backends;
  if (has_terminal) {
    std::string why;
    backends.terminal = StartTerminal(why);
    if (!backends.terminal) {
      WriteStderrLine("trovutil: cannot use this terminal: " + why);
      return kExitNoTerminal;
    }
  }
  // The tune is heard in the interactive run only; the unattended run is silent.
  ChooseBackends(backends, !unattended && !tool, report);
  return RunOn(backends, line, unattended);
}

// The purge, its dry run, the list and the restore judge "." a game's folder
// only when it holds the log or the configuration; before the lock, so a
// folder refused keeps no TROVUTIL.LCK of ours.
bool IsGameDirectoryFor(const CommandLine& line) {
  if (line.request == CommandLineRequest::kInteractive) return true;
  PosixFiles host;
  Files files(host, ".");
  if (HoldsGameFiles(files)) return true;
  WriteStderrLine("trovutil: " + DirectoryNamed(line.directory) +
                  " holds no Trov.Log or Trov.CFG: not a game directory");
  return false;
}

// From the game's directory named on the command line to the end of the run.
int RunFromDirectory(const CommandLine& line, std::FILE* report) {
  if (!line.directory.empty()) {
    std::string why = EnterDirectory(line.directory);
    if (!why.empty())
      return NotRun(line, UsageError(why), "its directory cannot be entered", line.directory);
  }
  // Before the lock, the first file of the game this run opens.
  if (!WorkAsOwnerOf(line.directory)) {
    return NotRun(line, kExitFailure, "cannot work as the game's owner");
  }
  if (!IsGameDirectoryFor(line)) return NotRun(line, kExitFailure, "not a game directory");
  return RunInGameDirectory(line, report);
}

}  // namespace

int Main(int argc, char** argv) {
  CommandLine line = ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (line.request == CommandLineRequest::kHelp) return PrintOnStandardOutput(UsageText());
  if (line.request == CommandLineRequest::kVersion) return PrintOnStandardOutput(VersionText());
  if (line.request == CommandLineRequest::kUsageError) return UsageError(line.usage_error);
  std::optional<QuietRun> quiet;
  if (line.quiet) quiet.emplace();
  int status = RunFromDirectory(line, quiet ? quiet->report() : stdout);
  if (quiet) quiet->End(status);
  return status;
}

}  // namespace trov

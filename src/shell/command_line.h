#pragma once

#include <string>
#include <vector>

namespace trov {

enum class CommandLineRequest {
  kInteractive,
  kUnattended,
  kHelp,
  kVersion,
  kDryRun,
  kListBackups,
  kRestore,
  kBulletin,  // the score bulletin alone; with a purge word it follows the purge
  kExport,
  kReset,
  kUsageError,
};

constexpr int kDefaultIdleDays = 30;
constexpr int kMaxIdleDays = 32767;

struct CommandLine {
  CommandLineRequest request = CommandLineRequest::kInteractive;
  std::string directory;  // -C DIR; empty: stay where started
  int idle_days = kDefaultIdleDays;
  std::string restore_stamp;
  bool quiet = false;  // -q: nothing printed unless the run ends with a status other than 0
  // --bulletin=DIR as an absolute path (empty: none), and --top=N.
  std::string bulletin_dir;
  int bulletin_top = 10;
  // --export=players|letters, --format=json|csv, --all.
  bool export_letters = false;
  bool export_csv = false;
  bool export_all = false;
  bool reset_confirmed = false;         // --yes
  std::vector<std::string> keep_names;  // --keep=NAME, each time given
  std::string usage_error;              // the one line for stderr when request is kUsageError
};

// Options follow getopt_long's rules. Argument text that is no option selects
// the unattended purge, as it always did; a request for help never does, and
// neither does a mistyped option or a folder given where -C was meant.
// Folder names are looked up relative to the directory the program started in.
CommandLine ReadCommandLine(const std::vector<std::string>& arguments);

// Changes to DIR for -C; returns the usage error line, or "" when it worked.
std::string EnterDirectory(const std::string& directory);

std::string UsageText();
std::string VersionText();

}  // namespace trov

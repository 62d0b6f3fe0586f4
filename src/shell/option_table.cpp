/*
 * Holds the command-line options as one constant table and builds the option lines of the help
 * text from it. OptionTable gives other code a view of the rows, and OptionHelpLines walks the
 * same rows in the same order, so an edit to a row reaches both. LeftPart and ShortForm work out
 * how an option is spelled; the help text is then set in a column beside it.
 */
#include "shell/option_table.h"

#include <algorithm>
#include <array>

namespace trov {
namespace {

constexpr std::array kOptions = {
    OptionEntry{kDirectoryOption, "directory", "DIR", "",
                "work on the game in DIR as if started there"},
    OptionEntry{kDryRunOption, "dry-run", nullptr, "",
                "show what the purge would delete, touching nothing"},
    OptionEntry{kDaysOption, "days", "N", "", "delete players idle over N days (1-32767), not 30"},
    OptionEntry{kKeepOption, "keep", "NAME", "",
                "never purge the player NAME (again for more; and the\n"
                "names in the game's TrovKeep.txt, one a line)"},
    OptionEntry{kListBackupsOption, "list-backups", nullptr, "",
                "list the backup folders with their dates and players"},
    OptionEntry{kRestoreOption, "restore", "STAMP", "",
                "restore backup STAMP, after backing up the present files"},
    OptionEntry{kQuietOption, "quiet", nullptr, "", "print nothing unless something goes wrong"},
    OptionEntry{kBulletinOption, "bulletin", "DIR", "",
                "write TROVSCOR.ANS, .ASC, .UTF8ANS and trovscor.html\n"
                "into DIR; with WORD, after the purge"},
    OptionEntry{kTopOption, "top", "N", "", "rank the N best players (1-100), not 10"},
    OptionEntry{kExportOption, "export", "WHAT", "",
                "the players or the letters on standard output"},
    OptionEntry{kFormatOption, "format", "FORMAT", "",
                "json (one array of objects, the default) or csv"},
    OptionEntry{kAllOption, "all", nullptr, "", "export the free slots too"},
    OptionEntry{kResetOption, "reset", nullptr, "",
                "delete every player, letter and memory file, after a\n"
                "backup that a restore puts back; asks first"},
    OptionEntry{kYesOption, "yes", nullptr, "", "reset without asking (a job without a terminal)"},
    OptionEntry{kHelpOption, "help", nullptr, ", -?, /?", "this text"},
    OptionEntry{kVersionOption, "version", nullptr, "", "the version"},
};

// The help text starts in this column; a longer left part would push it on.
constexpr std::size_t kHelpColumn = 23;

// An option without a letter gets four blanks in place of "-n, ", so the long names line up:
// --days gives six blanks, then "--days=N".
std::string LeftPart(const OptionEntry& entry) {
  std::string left = "  ";
  const char letter = ShortForm(entry);
  left += letter ? std::string("-") + letter + ", " : std::string(4, ' ');
  left += std::string("--") + entry.name;
  if (entry.value_name) left += std::string("=") + entry.value_name;
  return left + entry.also;
}

}  // namespace

std::span<const OptionEntry> OptionTable() { return kOptions; }

// A code below 128 is itself the letter: 110 gives 'n', while 1000 gives 0. An option without a
// short form therefore needs a code of 128 or more.
char ShortForm(const OptionEntry& entry) {
  return entry.code < 128 ? static_cast<char>(entry.code) : '\0';
}

std::string OptionHelpLines() {
  std::string lines;
  for (const OptionEntry& entry : kOptions) {
    std::string left = LeftPart(entry);
    // At least two blanks part the columns. "  -C, --directory=DIR" has 21 characters and just
    // fits; 22 would push its first help line to 24, out of step with the continued ones.
    left.resize(std::max(left.size() + 2, kHelpColumn), ' ');
    std::string help = entry.help;
    for (std::size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1)) {
      help.insert(at + 1, kHelpColumn, ' ');
    }
    lines += left + help + "\n";
  }
  return lines;
}

}  // namespace trov

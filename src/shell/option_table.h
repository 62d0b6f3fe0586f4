#pragma once

#include <span>
#include <string>

namespace trov {

// What getopt_long reports for each option. An option with a short form is
// reported by that letter, whichever way it was typed.
enum OptionCode : int {
  kHelpOption = 'h',
  kVersionOption = 'V',
  kDirectoryOption = 'C',
  kDryRunOption = 'n',
  kQuietOption = 'q',
  kDaysOption = 1000,
  kListBackupsOption,
  kRestoreOption,
  kBulletinOption,
  kTopOption,
  kExportOption,
  kFormatOption,
  kAllOption,
  kResetOption,
  kYesOption,
  kKeepOption,
};

struct OptionEntry {
  OptionCode code;
  const char* name;        // the long form, without "--"
  const char* value_name;  // as --help shows the value; nullptr: the option takes none
  const char* also;        // other spellings --help lists after the long form, or ""
  const char* help;        // the help text; '\n' starts a continued line
};

// Every option, in the order --help lists them.
std::span<const OptionEntry> OptionTable();

// The letter of the short form, or 0 for an option that has none.
char ShortForm(const OptionEntry& entry);

// The "Options:" lines of --help, one or more for each option of the table.
std::string OptionHelpLines();

}  // namespace trov

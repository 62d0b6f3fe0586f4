/*
 * Turns the program's arguments into one CommandLine: a request with its values, or a usage error
 * line. ReadCommandLine works in two passes. GatherArguments walks the arguments, lets getopt_long
 * decode the options and has TakeOption store them in a Gathered; help, the version and a faulty
 * option end the reading there. Request then weighs the gathered flags and words against each
 * other, since a combination can only be judged once the last argument is read. getopt keeps its
 * position in process-wide variables, so StartGetoptAfresh has to run before each walk and two
 * walks must not overlap.
 */
#include "shell/command_line.h"

#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/score_board.h"
#include "shell/option_table.h"

namespace trov {
namespace {

constexpr char kTryHelp[] = "Try 'trovutil --help'.";

// getopt_long's tables, made once from the option table.
struct GetoptTables {
  std::vector<option> long_options;
  // '+': stop at the first word so that ReadCommandLine sees each element;
  // ':': a missing option argument is told apart from an unknown option.
  std::string short_options = "+:";
};

GetoptTables MakeGetoptTables() {
  GetoptTables tables;
  for (const OptionEntry& entry : OptionTable()) {
    const int has_arg = entry.value_name ? required_argument : no_argument;
    // With a null flag getopt_long returns entry.code itself, which TakeOption switches on. A
    // short option comes back as its letter instead, so both spellings reach one case where the
    // code is that letter.
    tables.long_options.push_back({entry.name, has_arg, nullptr, entry.code});
    if (char letter = ShortForm(entry)) {
      tables.short_options += letter;
      // A ':' after the letter makes getopt take the rest of the element or the next argument as
      // the value, so `-CDIR` and `-C DIR` read alike.
      if (entry.value_name) tables.short_options += ':';
    }
  }
  tables.long_options.push_back({nullptr, 0, nullptr, 0});
  return tables;
}

// Built on the first call and kept until the program ends, so the c_str() and data() pointers
// handed to getopt_long stay valid between calls.
const GetoptTables& Getopt() {
  static const GetoptTables tables = MakeGetoptTables();
  return tables;
}

CommandLine UsageError(const std::string& what) {
  CommandLine result;
  result.request = CommandLineRequest::kUsageError;
  result.usage_error = "trovutil: " + what + ". " + kTryHelp;
  return result;
}

CommandLine RequestAlone(CommandLineRequest request) {
  CommandLine result;
  result.request = request;
  return result;
}

bool IsBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

bool IsDosHelp(const std::string& text) { return text == "/?" || text == "/h" || text == "/H"; }

bool NamesFolder(const std::string& text) {
  std::error_code error;
  return std::filesystem::is_directory(text, error);
}

// The option as typed: "--name" without its "=value", or "-c" of a cluster.
std::string OptionAsTyped(const std::string& element, int short_option) {
  if (element.starts_with("--")) return element.substr(0, element.find('='));
  // In the cluster "-nC" with the value of C missing, this names "-C" and not the whole element. A
  // code outside 1 to 255 is no character, so the element is then given back as typed.
  if (short_option > 0 && short_option < 256) return std::string("-") + char(short_option);
  return element;
}

// "--d" could be --days, --directory or --dry-run.
bool MatchesSeveral(const std::string& element) {
  // The element must start with "--", which TakeOption checks before it calls; substr(2) drops
  // those two characters. getopt_long accepts an exact name first, so a full name that also begins
  // a longer one does not end up here.
  std::string name = OptionAsTyped(element, 0).substr(2);
  int matches = 0;
  for (const OptionEntry& entry : OptionTable()) {
    if (std::string_view(entry.name).starts_with(name)) ++matches;
  }
  return matches > 1;
}

// glibc's getopt keeps its place inside a cluster of short options between
// calls; a first call with optind 0 clears that.
void StartGetoptAfresh() {
  char name[] = "trovutil";
  char* no_arguments[] = {name, nullptr};
  opterr = 0;
  // glibc reads the leading '+' while it initializes, so the call below passes the real tables.
  // With nothing after the program's name it returns at once and leaves optind at 1, where
  // GatherArguments begins.
  optind = 0;
  getopt_long(1, no_arguments, Getopt().short_options.c_str(), Getopt().long_options.data(),
              nullptr);
}

// Takes the text only as a whole: "30" gives 30, while "", "30d", " 30" and "+30" are refused, and
// "-1" parses but falls below the range. `number` is written on success alone, so a refused value
// leaves the earlier one in place.
bool ReadWholeNumber(const char* text, int lowest, int highest, int& number) {
  const char* end = text + std::strlen(text);
  long value = 0;
  auto [stop, error] = std::from_chars(text, end, value);
  if (error != std::errc() || stop != end || text == end) return false;
  if (value < lowest || value > highest) return false;
  number = static_cast<int>(value);
  return true;
}

bool ReadIdleDays(const char* text, int& days) {
  return ReadWholeNumber(text, 1, kMaxIdleDays, days);
}

// What the options and words said, before they are weighed against each other.
struct Gathered {
  CommandLine result;
  // These flags record that an option was given where its value cannot show it: --days=30 leaves
  // idle_days at its default of 30, yet Request still has to refuse it without a purge or a dry
  // run.
  bool dry_run = false, list_backups = false, restore = false, days_given = false;
  bool bulletin = false, top_given = false, exporting = false, format_given = false;
  bool reset = false;
  std::vector<std::string> words;
};

// What one option getopt_long returned does: an answer that ends the reading
// (help, the version, a usage error), or nothing when the reading goes on.
// One switch over the table, so longer than most. `element` is the argument
// it came from.
std::optional<CommandLine> TakeOption(int got, const std::string& element, Gathered& g) {
  CommandLine& result = g.result;
  switch (got) {
    case kHelpOption:
      return RequestAlone(CommandLineRequest::kHelp);
    case kVersionOption:
      return RequestAlone(CommandLineRequest::kVersion);
    case kDirectoryOption:
      if (*optarg == '\0') return UsageError("-C wants the game's directory");
      result.directory = optarg;
      break;
    case kDryRunOption:
      g.dry_run = true;
      break;
    case kQuietOption:
      result.quiet = true;
      break;
    case kDaysOption:
      if (!ReadIdleDays(optarg, result.idle_days)) {
        return UsageError("--days wants a whole number of days from 1 to " +
                          std::to_string(kMaxIdleDays) + ", not '" + optarg + "'");
      }
      g.days_given = true;
      break;
    case kListBackupsOption:
      g.list_backups = true;
      break;
    // Only the form of the stamp is judged here, not whether such a backup exists. The test for a
    // leading dot covers "." and "..".
    case kRestoreOption:
      // A stamp names a folder of TrovBackup, nothing outside it.
      if (*optarg == '\0' || std::strchr(optarg, '/') || *optarg == '.') {
        return UsageError(std::string("no backup is called '") + optarg + "'");
      }
      g.restore = true;
      result.restore_stamp = optarg;
      break;
    case kBulletinOption: {
      std::error_code error;
      if (*optarg == '\0' || !std::filesystem::is_directory(optarg, error)) {
        return UsageError(std::string("--bulletin wants an existing folder, not '") + optarg + "'");
      }
      // Named from where the program started, before -C moves it.
      result.bulletin_dir = std::filesystem::absolute(optarg, error).lexically_normal();
      g.bulletin = true;
      break;
    }
    case kTopOption:
      if (!ReadWholeNumber(optarg, 1, kMostBulletinTop, result.bulletin_top)) {
        return UsageError(std::string("--top wants a whole number from 1 to ") +
                          std::to_string(kMostBulletinTop) + ", not '" + optarg + "'");
      }
      g.top_given = true;
      break;
    case kExportOption:
      if (std::strcmp(optarg, "players") != 0 && std::strcmp(optarg, "letters") != 0) {
        return UsageError(std::string("--export wants players or letters, not '") + optarg + "'");
      }
      result.export_letters = std::strcmp(optarg, "letters") == 0;
      g.exporting = true;
      break;
    case kFormatOption:
      if (std::strcmp(optarg, "json") != 0 && std::strcmp(optarg, "csv") != 0) {
        return UsageError(std::string("--format wants json or csv, not '") + optarg + "'");
      }
      result.export_csv = std::strcmp(optarg, "csv") == 0;
      g.format_given = true;
      break;
    case kAllOption:
      result.export_all = true;
      // --all shares this flag with --format, so one test in CheckReportOptions refuses either of
      // them without --export.
      g.format_given = true;
      break;
    case kResetOption:
      g.reset = true;
      break;
    case kYesOption:
      result.reset_confirmed = true;
      break;
    case kKeepOption:
      if (*optarg == '\0') return UsageError("--keep wants a player's name");
      result.keep_names.emplace_back(optarg);
      break;
    case ':':
      return UsageError("option '" + OptionAsTyped(element, optopt) + "' wants a value");
    case '?':
      // glibc reports the character itself for an unknown short option.
      if (optopt == '?' && !element.starts_with("--"))
        return RequestAlone(CommandLineRequest::kHelp);
      // optopt tells the long option cases apart: getopt_long puts the option's code there when a
      // known option got a value it does not take, and 0 when the name is unknown or ambiguous.
      // `--dry-run=x` thus stops here, while `--nosuch=x` goes on to the last return.
      if (element.starts_with("--") && element.find('=') != std::string::npos && optopt != 0) {
        return UsageError("option '" + OptionAsTyped(element, 0) + "' takes no value");
      }
      if (element.starts_with("--") && optopt == 0 && MatchesSeveral(element)) {
        return UsageError("option '" + OptionAsTyped(element, 0) + "' is ambiguous");
      }
      return UsageError("unknown option '" + OptionAsTyped(element, optopt) + "'");
    default:
      return UsageError("unknown option '" + element + "'");
  }
  return std::nullopt;
}

// The options one by one; an answer that ends the reading (help, the version,
// a usage error) comes back at once. `storage` is the program's name and the
// arguments, which getopt may reorder.
std::optional<CommandLine> GatherArguments(std::vector<std::string>& storage, Gathered& g) {
  std::vector<char*> argv;
  argv.reserve(storage.size() + 1);
  // getopt gets pointers into the strings themselves, so `storage` must not grow while argv is in
  // use; optarg points into them too.
  for (std::string& text : storage) argv.push_back(text.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(storage.size());
  StartGetoptAfresh();
  bool options_ended = false;
  while (optind < argc) {
    // Inside a cluster getopt leaves optind where it is until the last letter is read, so for
    // "-nq" both rounds see the same element. It is fetched before the call because the call may
    // move optind on.
    const std::string element = storage[optind];
    if (!options_ended && element == "--") {
      options_ended = true;
      ++optind;
      continue;
    }
    // Words are stepped over by hand, because the '+' mode stops getopt at a word. Options after a
    // word are therefore still read: in `auto -n` both count. After "--" an element that begins
    // with '-' is a word too.
    if (options_ended || !element.starts_with("-")) {
      if (IsDosHelp(element)) return RequestAlone(CommandLineRequest::kHelp);
      g.words.push_back(element);
      ++optind;
      continue;
    }
    if (element == "-") return UsageError("unknown option '-'");

    int got = getopt_long(argc, argv.data(), Getopt().short_options.c_str(),
                          Getopt().long_options.data(), nullptr);
    if (std::optional<CommandLine> answer = TakeOption(got, element, g)) return answer;
  }
  return std::nullopt;
}

// The bulletin, the exports, the reset and the keep list against the rest:
// the usage error of a combination that makes no sense.
std::optional<CommandLine> CheckReportOptions(const Gathered& g, bool has_text) {
  // Request refuses two of these three together before it calls this function, so they can count
  // as one here; `--reset --dry-run` sums to 2 and is refused.
  const bool other_tool = g.dry_run || g.list_backups || g.restore;
  if (int(g.exporting) + int(g.reset) + int(g.bulletin) + int(other_tool) > 1) {
    return UsageError(
        "--export, --reset, --bulletin, --dry-run, --list-backups and --restore "
        "go one at a time");
  }
  if (g.exporting && has_text) return UsageError("--export takes no other argument");
  if (g.reset && has_text) return UsageError("--reset takes no other argument");
  if (g.top_given && !g.bulletin) return UsageError("--top is for --bulletin");
  if (g.format_given && !g.exporting) return UsageError("--format and --all are for --export");
  if (g.result.reset_confirmed && !g.reset) return UsageError("--yes is for --reset");
  // A bulletin with a word follows a purge, so --keep has a use there; a bulletin alone deletes
  // nobody.
  if (!g.result.keep_names.empty() &&
      (g.exporting || g.reset || g.list_backups || g.restore || (g.bulletin && !has_text))) {
    return UsageError("--keep is for the purge, its dry run and the interactive program");
  }
  return std::nullopt;
}

// The request the gathered options and words make, or the usage error of a
// combination that makes none.
CommandLine Request(Gathered& g) {
  CommandLine& result = g.result;
  const bool dry_run = g.dry_run, list_backups = g.list_backups, restore = g.restore;
  // Blank words are no text, as a command tail of blanks was none.
  bool has_text = false;
  for (const std::string& word : g.words) {
    if (IsBlank(word)) continue;
    // A folder typed without -C would otherwise count as text and select a purge, so it is refused
    // before has_text is set.
    if (NamesFolder(word)) {
      return UsageError("'" + word + "' is a folder; to work in it use -C '" + word + "'");
    }
    has_text = true;
  }

  if (int(dry_run) + int(list_backups) + int(restore) > 1) {
    return UsageError("--dry-run, --list-backups and --restore go one at a time");
  }
  if (std::optional<CommandLine> error = CheckReportOptions(g, has_text)) return *error;
  if ((list_backups || restore) && has_text) {
    return UsageError(std::string(list_backups ? "--list-backups" : "--restore") +
                      " takes no other argument");
  }
  if (g.days_given && !dry_run && !has_text) {
    return UsageError(
        "--days is for the unattended purge: add an argument such as 'auto', or --dry-run");
  }

  // Alone it would be the interactive program, which has no report to keep quiet.
  if (result.quiet && !dry_run && !list_backups && !restore && !has_text && !g.bulletin &&
      !g.reset) {
    return UsageError(
        "--quiet is for the runs without a screen: add an argument such as 'auto', or "
        "--dry-run, --list-backups, --restore, --bulletin or --reset");
  }

  // The checks above leave at most one tool, so the order matters only where a word is present
  // too. A dry run is tested before has_text, so `-n auto` stays a dry run. A bulletin with a word
  // fails its own test and falls through to kUnattended, with bulletin_dir still set to say that
  // the bulletin is wanted after the purge.
  if (g.exporting)
    result.request = CommandLineRequest::kExport;
  else if (g.reset)
    result.request = CommandLineRequest::kReset;
  else if (g.bulletin && !has_text)
    result.request = CommandLineRequest::kBulletin;
  else if (list_backups)
    result.request = CommandLineRequest::kListBackups;
  else if (restore)
    result.request = CommandLineRequest::kRestore;
  else if (dry_run)
    result.request = CommandLineRequest::kDryRun;
  else if (has_text)
    result.request = CommandLineRequest::kUnattended;
  else
    result.request = CommandLineRequest::kInteractive;
  return result;
}

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& arguments) {
  std::vector<std::string> storage;
  storage.reserve(arguments.size() + 1);
  // getopt takes element 0 as the program's name and starts reading at 1.
  storage.emplace_back("trovutil");
  storage.insert(storage.end(), arguments.begin(), arguments.end());
  Gathered gathered;
  if (std::optional<CommandLine> answer = GatherArguments(storage, gathered)) return *answer;
  return Request(gathered);
}

// The change holds for the whole process: relative names used afterwards are looked up in the new
// directory.
std::string EnterDirectory(const std::string& directory) {
  if (chdir(directory.c_str()) == 0) return "";
  return "trovutil: cannot work in '" + directory + "': " + std::strerror(errno) + ". " + kTryHelp;
}

std::string UsageText() {
  return "Usage: trovutil [-C DIR]                        the sysop's utility\n"
         "       trovutil [-C DIR] [-q] [--days=N] WORD   the unattended purge (any WORD)\n"
         "       trovutil [-C DIR] [-q] [--days=N] -n     what that purge would do\n"
         "       trovutil [-C DIR] [-q] --list-backups    the purges' backups\n"
         "       trovutil [-C DIR] [-q] --restore=STAMP   put a backup back\n"
         "       trovutil [-C DIR] [-q] --bulletin=DIR [--top=N] [WORD]  score bulletins\n"
         "       trovutil [-C DIR] --export=players|letters [--format=csv] [--all]\n"
         "       trovutil [-C DIR] [-q] --reset [--yes]   a new game\n"
         "\n"
         "Options:\n" +
         OptionHelpLines() +
         "\n"
         "Examples:\n"
         "  trovutil -C /srv/bbs/trov -n       preview tonight's purge\n"
         "  trovutil -C /srv/bbs/trov auto     purge now\n"
         "  trovutil -C /srv/bbs/trov --bulletin=/srv/bbs/text auto\n"
         "                                     purge, then write the bulletin\n"
         "  trovutil -C /srv/bbs/trov --export=players | jq '.[0]'\n"
         "\n"
         "Exit status: 0 done; 1 a failure, recorded in TROVUTIL.ERR, a purge that\n"
         "would have deleted every player and so deleted nobody, a folder that holds\n"
         "no game, or a reset not confirmed; 2 a usage error, or no usable terminal\n"
         "for the interactive program; 75 another trovutil is working on the game;\n"
         "128+N ended by signal N.\n";
}

std::string VersionText() {
  return std::string("trovutil ") + TROV_VERSION +
         "\n"
         "Copyright (c) 2026 the trovutil developers. MIT License.\n";
}

}  // namespace trov

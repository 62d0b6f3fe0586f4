/*
 * These tests follow a command line from its arguments to its effects. ReadCommandLine is checked
 * through tables of arguments that expect either a request with its values or a one-line usage
 * error, and EnterDirectory and the help text have checks of their own. RunProgram then starts the
 * built program as a child process with its output sent to files, and Snapshot compares folders
 * before and after. The last test calls Main inside the test process instead, so that a hook can
 * catch the system log lines. The fixture gives each test a temporary working directory, which the
 * relative names in the cases depend on.
 */
#include "shell/command_line.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "maintenance/purge_fixture.h"
#include "maintenance/unattended_purge.h"
#include "platform/files/run_lock.h"
#include "platform/system_log.h"
#include "shell/run_program.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace trov {
namespace {

namespace fs = std::filesystem;
using R = CommandLineRequest;

// Brackets keep empty arguments and blanks visible in a failure: {"-C", ""} is shown as [-C][].
std::string Shown(const std::vector<std::string>& arguments) {
  std::string shown;
  for (const auto& a : arguments) shown += "[" + a + "]";
  return shown;
}

// Runs in a folder of its own, so that folder names in the cases mean what they say.
class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    started_in_ = fs::current_path();
    // mkdtemp overwrites the X's in place with the name it picked, so this must be a writable
    // array and not a pointer to a literal.
    char name[] = "/tmp/trov-command-line.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root_ = name;
    // The cases need a real folder: "game" alone must be recognised as one, and --bulletin=game
    // accepts only a folder that exists.
    fs::create_directory(root_ / "game");
    fs::current_path(root_);
  }
  void TearDown() override {
    // The working directory belongs to the whole process, so it is put back for the tests that
    // follow, and before the folder it may point into is removed.
    fs::current_path(started_in_);
    fs::remove_all(root_);
  }
  fs::path started_in_, root_;
};

// Each case names only what differs from the defaults: no directory, kDefaultIdleDays and no
// backup stamp. The restore cases write out 30 only to reach the stamp behind it. Besides picking
// the request, the table pins precedence: help wins over the purge, and -n wins over "auto".
TEST_F(CommandLineTest, EachArgumentSelectsOneRequest) {
  struct Case {
    std::vector<std::string> arguments;
    R request;
    std::string directory = "";
    int idle_days = kDefaultIdleDays;
    std::string stamp = "";
  } cases[] = {
      {{}, R::kInteractive},
      {{""}, R::kInteractive},
      {{"   ", ""}, R::kInteractive},
      // Any word or DOS switch is the purge, as it always was.
      {{"x"}, R::kUnattended},
      {{"AUTO"}, R::kUnattended},
      {{"nightly"}, R::kUnattended},
      {{"/A"}, R::kUnattended},
      {{"purge", "now"}, R::kUnattended},
      {{"  /AUTO"}, R::kUnattended},
      {{"--", "-x"}, R::kUnattended},
      // Help and version, also after other options and in a cluster.
      {{"--help"}, R::kHelp},
      {{"-h"}, R::kHelp},
      {{"-?"}, R::kHelp},
      {{"/?"}, R::kHelp},
      {{"/h"}, R::kHelp},
      {{"/H"}, R::kHelp},
      {{"auto", "/?"}, R::kHelp},
      {{"--help", "x"}, R::kHelp},
      // Left inside a cluster: the next reading must start afresh.
      {{"-hx"}, R::kHelp},
      {{"-nh"}, R::kHelp},
      {{"--he"}, R::kHelp},
      {{"--version"}, R::kVersion},
      {{"-V"}, R::kVersion},
      // -C in every spelling; the last one counts.
      {{"-C", "game"}, R::kInteractive, "game"},
      {{"-Cgame", "auto"}, R::kUnattended, "game"},
      {{"--directory=game"}, R::kInteractive, "game"},
      {{"--directory", "/srv/x", "auto"}, R::kUnattended, "/srv/x"},
      {{"-C", "a", "-C", "b"}, R::kInteractive, "b"},
      {{"auto", "-C", "game"}, R::kUnattended, "game"},
      // The dry run, the days, the backups.
      {{"-n"}, R::kDryRun},
      {{"--dry-run", "auto"}, R::kDryRun},
      {{"-nCgame"}, R::kDryRun, "game"},
      {{"--days=7", "auto"}, R::kUnattended, "", 7},
      {{"--days", "32767", "-n"}, R::kDryRun, "", 32767},
      {{"--days=1", "auto"}, R::kUnattended, "", 1},
      {{"--days=030", "auto"}, R::kUnattended, "", 30},
      {{"--list-backups"}, R::kListBackups},
      {{"--restore=20250101-043000"}, R::kRestore, "", 30, "20250101-043000"},
      {{"-C", "game", "--restore", "20250101-043000"}, R::kRestore, "game", 30, "20250101-043000"},
      {{"--export=players"}, R::kExport},
      {{"--export", "letters", "--format=csv", "--all"}, R::kExport},
      {{"--reset"}, R::kReset},
      {{"--reset", "--yes"}, R::kReset},
      {{"--bulletin=game"}, R::kBulletin},
      {{"--bulletin=game", "--top=100", "auto"}, R::kUnattended},
      {{"--keep=Ada", "--keep", "Bob", "auto"}, R::kUnattended},
      {{"--keep=Ada", "-n"}, R::kDryRun},
      {{"--keep=Ada"}, R::kInteractive},
  };
  for (const Case& c : cases) {
    CommandLine line = ReadCommandLine(c.arguments);
    SCOPED_TRACE(Shown(c.arguments));
    EXPECT_EQ(line.request, c.request);
    // The directory is only recorded at this stage. Names such as "a", "b" and "/srv/x" pass
    // without existing in the test's folder, because entering the directory is left to
    // EnterDirectory.
    EXPECT_EQ(line.directory, c.directory);
    EXPECT_EQ(line.idle_days, c.idle_days);
    EXPECT_EQ(line.restore_stamp, c.stamp);
    EXPECT_EQ(line.usage_error, "");
  }
}

TEST_F(CommandLineTest, TheReportOptionsCarryTheirValues) {
  CommandLine line =
      ReadCommandLine({"--bulletin=game", "--top", "25", "--keep=Ada", "--keep= Bob ", "auto"});
  // The relative folder comes back as an absolute path from the starting directory, so a later
  // change of directory cannot give it another meaning.
  EXPECT_EQ(line.bulletin_dir, (root_ / "game").string());
  EXPECT_EQ(line.bulletin_top, 25);
  // Names are kept in the order given and exactly as typed, including the blanks around Bob.
  EXPECT_EQ(line.keep_names, (std::vector<std::string>{"Ada", " Bob "}));
  EXPECT_EQ(ReadCommandLine({"--bulletin=game"}).bulletin_top, 10);
  line = ReadCommandLine({"--export=letters", "--format=csv", "--all"});
  EXPECT_TRUE(line.export_letters && line.export_csv && line.export_all);
  line = ReadCommandLine({"--export=players"});
  EXPECT_FALSE(line.export_letters || line.export_csv || line.export_all);
  EXPECT_TRUE(ReadCommandLine({"--reset", "--yes"}).reset_confirmed);
  EXPECT_FALSE(ReadCommandLine({"--reset"}).reset_confirmed);
}

// Each case gives a part of the message that points at the mistake. Long options may be shortened
// while only one matches: --he was accepted as --help, but --d fits --directory, --days and
// --dry-run, and --re fits --restore and --reset. Short options are read letter by letter, so -nx
// complains about -x and -HELP about -H.
TEST_F(CommandLineTest, AMistakeIsAUsageErrorThatNamesIt) {
  struct Case {
    std::vector<std::string> arguments;
    std::string named;
  } cases[] = {
      {{"-x"}, "unknown option '-x'"},
      {{"-nx"}, "unknown option '-x'"},
      {{"--HELP"}, "unknown option '--HELP'"},
      {{"-HELP"}, "unknown option '-H'"},
      {{"--bogus=3"}, "unknown option '--bogus'"},
      {{"-"}, "unknown option '-'"},
      {{"auto", "-x"}, "unknown option '-x'"},
      {{"--d"}, "option '--d' is ambiguous"},
      {{"--help=yes"}, "option '--help' takes no value"},
      {{"-C"}, "option '-C' wants a value"},
      {{"--directory"}, "option '--directory' wants a value"},
      {{"--restore"}, "option '--restore' wants a value"},
      {{"-C", ""}, "-C wants the game's directory"},
      // A folder where -C was meant, relative to where the program started.
      {{"game"}, "'game' is a folder; to work in it use -C 'game'"},
      {{"auto", "."}, "'.' is a folder"},
      {{"--", "/"}, "'/' is a folder"},
      {{"--days=0", "auto"}, "--days wants a whole number of days from 1 to 32767, not '0'"},
      {{"--days=32768", "auto"}, "not '32768'"},
      {{"--days=-5", "auto"}, "not '-5'"},
      {{"--days=7.5", "auto"}, "not '7.5'"},
      {{"--days=", "auto"}, "not ''"},
      {{"--days=99999999999999999999", "auto"}, "not '99999999999999999999'"},
      {{"--days=7"}, "--days is for the unattended purge"},
      {{"--days=7", "--list-backups"}, "--days is for the unattended purge"},
      {{"-n", "--list-backups"}, "one at a time"},
      {{"--restore=a", "--restore=b", "-n"}, "one at a time"},
      {{"--list-backups", "auto"}, "--list-backups takes no other argument"},
      {{"--restore=x", "auto"}, "--restore takes no other argument"},
      {{"--restore=../../etc"}, "no backup is called '../../etc'"},
      {{"--restore=a/b"}, "no backup is called 'a/b'"},
      {{"--restore="}, "no backup is called ''"},
      {{"--re"}, "option '--re' is ambiguous"},
      {{"--bulletin=no-such"}, "--bulletin wants an existing folder, not 'no-such'"},
      {{"--bulletin="}, "--bulletin wants an existing folder"},
      {{"--bulletin=game", "--top=0"}, "--top wants a whole number from 1 to 100, not '0'"},
      {{"--bulletin=game", "--top=101"}, "not '101'"},
      {{"--top=5"}, "--top is for --bulletin"},
      {{"--bulletin=game", "-n"}, "go one at a time"},
      {{"--export=players", "--reset"}, "go one at a time"},
      {{"--export=players", "--bulletin=game"}, "go one at a time"},
      {{"--export=scores"}, "--export wants players or letters, not 'scores'"},
      {{"--export=players", "--format=xml"}, "--format wants json or csv, not 'xml'"},
      {{"--export=players", "auto"}, "--export takes no other argument"},
      {{"--format=csv"}, "--format and --all are for --export"},
      {{"--all", "auto"}, "--format and --all are for --export"},
      {{"--reset", "auto"}, "--reset takes no other argument"},
      {{"--yes"}, "--yes is for --reset"},
      {{"--yes", "auto"}, "--yes is for --reset"},
      {{"--keep="}, "--keep wants a player's name"},
      {{"--keep=Ada", "--export=players"}, "--keep is for the purge"},
      {{"--keep=Ada", "--bulletin=game"}, "--keep is for the purge"},
      {{"--keep=Ada", "--reset"}, "--keep is for the purge"},
  };
  for (const Case& c : cases) {
    CommandLine line = ReadCommandLine(c.arguments);
    SCOPED_TRACE(Shown(c.arguments));
    EXPECT_EQ(line.request, R::kUsageError);
    // Every message has the same frame: the program's name in front, the hint at the end and no
    // line break between, so it stays one line in a log or a mail.
    EXPECT_TRUE(line.usage_error.starts_with("trovutil: ")) << line.usage_error;
    EXPECT_NE(line.usage_error.find(c.named), std::string::npos) << line.usage_error;
    EXPECT_TRUE(line.usage_error.ends_with("Try 'trovutil --help'.")) << line.usage_error;
    EXPECT_EQ(line.usage_error.find('\n'), std::string::npos);
  }
}

TEST_F(CommandLineTest, EnteringADirectoryChangesTheWorkingDirectoryOrSaysWhy) {
  EXPECT_EQ(EnterDirectory("game"), "");
  EXPECT_EQ(fs::current_path(), root_ / "game");
  // The first call has already moved into game, so this name and "plain" below are looked up
  // there, not in root_.
  std::string why = EnterDirectory("no-such");
  EXPECT_EQ(why,
            "trovutil: cannot work in 'no-such': No such file or directory. "
            "Try 'trovutil --help'.");
  // The temporary stream closes at the end of this statement, which leaves an ordinary file where
  // a directory is wanted.
  std::ofstream(root_ / "game" / "plain") << "x";
  EXPECT_NE(EnterDirectory("plain").find("Not a directory"), std::string::npos);
  // Neither failed call may move the process: it is still in the directory that was entered last.
  EXPECT_EQ(fs::current_path(), root_ / "game");
}

TEST(CommandLineTexts, FitAnEightyColumnTerminal) {
  for (const std::string& text : {UsageText(), VersionText()}) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  }
}

// The option lines are laid out from a table: a short form or its blanks, the
// value's name, other spellings, help from column 23 and continued there.
TEST(CommandLineTexts, OptionLinesKeepTheirColumns) {
  // The expected pieces begin and end with a line break, so the search also pins the indentation
  // and the end of each line. A changed column or a word added at the end makes it fail.
  const std::string usage = UsageText();
  for (const char* lines : {
           "\n  -C, --directory=DIR  work on the game in DIR as if started there\n",
           "\n      --days=N         delete players idle over N days (1-32767), not 30\n",
           "\n      --keep=NAME      never purge the player NAME (again for more; and the\n"
           "                       names in the game's TrovKeep.txt, one a line)\n",
           "\n  -q, --quiet          print nothing unless something goes wrong\n",
           "\n      --all            export the free slots too\n",
           "\n  -h, --help, -?, /?   this text\n"
           "  -V, --version        the version\n\n",
       }) {
    EXPECT_NE(usage.find(lines), std::string::npos) << lines;
  }
}

// ---- The program itself: status, what it prints, what it changes. ----

struct ProgramRun {
  // The exit code, or 128 plus the signal number if the program was killed: signal 9 gives 137.
  int status = -1;
  std::string out, err;
};

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every file below the folder with its bytes.
// The run lock's empty file aside, which any run past the options leaves.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  // A map sorts by name, so two snapshots compare equal whatever order the file system lists the
  // entries in.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string name = fs::relative(entry.path(), folder).string();
    // The name is relative to the folder, so only a lock file directly in it is skipped, and only
    // while empty. With contents, or in a subfolder, it counts as a change.
    if (name == kRunLockName && fs::file_size(entry.path()) == 0) continue;
    // Folders are entered too, so creating or removing an empty one makes the snapshots differ.
    files[name] = entry.is_regular_file() ? ReadWhole(entry.path()) : "<folder>";
  }
  return files;
}

// build/trovutil with no terminal, started in `where`; stdout goes to `out_path`.
ProgramRun RunProgram(const fs::path& where, const std::vector<std::string>& arguments,
                      const fs::path& out_path, const fs::path& err_path) {
  // The child must not return from this function, or a second copy of the test program would carry
  // on with the remaining tests. Each of its paths ends in execv or _exit, and _exit also leaves
  // output buffers copied from the parent unwritten.
  pid_t child = fork();
  if (child == 0) {
    // The change of directory comes before the files are opened and the program is started, so
    // relative paths for those would be looked up in `where`. The callers pass paths below root_,
    // which is absolute, or a device.
    if (chdir(where.c_str()) != 0) _exit(126);
    int in = open("/dev/null", O_RDONLY);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv{const_cast<char*>(TROVUTIL_PROGRAM)};
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    execv(TROVUTIL_PROGRAM, argv.data());
    // Reached only if execv failed. Like 126 above, 127 differs from the statuses the cases
    // expect, so a program that could not be started is not mistaken for one that refused its
    // arguments.
    _exit(127);
  }
  ProgramRun run;
  int status = 0;
  // Waiting comes before reading, so both output files are complete and no child is left behind.
  waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // Reading /dev/full yields zero bytes without end, so its contents must not be collected.
  if (out_path != "/dev/full") run.out = ReadWhole(out_path);
  run.err = ReadWhole(err_path);
  return run;
}

// The cases share one game folder and run in order, so each snapshot is taken afresh just before
// its run. Status 2 marks a command line that cannot be carried out as given, and such a run must
// leave the game alone.
TEST_F(CommandLineTest, TheProgramAnswersEachArgumentWithItsStatusAndTouchesOnlyWhatItShould) {
  const fs::path game = root_ / "game";
  const fs::path other = root_ / "other";
  fs::create_directory(other);
  // A game without players yet: its configuration and no log.
  std::ofstream(game / "Trov.CFG") << "The Trov\r\n";
  struct Case {
    std::vector<std::string> arguments;
    bool in_other;  // started beside the game rather than in it
    int status;
    std::string out_has, err_has;  // "*": what the purge logs is not checked here
    bool changes_game;
  } cases[] = {
      {{"--help"}, false, 0, "Usage: trovutil", "", false},
      {{"/?"}, false, 0, "Usage: trovutil", "", false},
      {{"-V"}, false, 0, "trovutil " TROV_VERSION "\nCopyright", "", false},
      {{"--bogus"}, false, 2, "", "unknown option '--bogus'. Try 'trovutil --help'.", false},
      {{"--HELP"}, false, 2, "", "unknown option '--HELP'", false},
      {{"../game"}, false, 2, "", "is a folder; to work in it use -C", false},
      {{"-C", "no-such", "auto"}, true, 2, "", "cannot work in 'no-such'", false},
      {{"--days=0", "auto"}, false, 2, "", "--days wants a whole number", false},
      // The interactive program needs a terminal; there is none here.
      {{}, false, 2, "", "needs a terminal", false},
      {{"-C", "../game"}, true, 2, "", "needs a terminal", false},
      // The purge clears the work files away, in the game -C names.
      {{"auto"}, false, 0, "Automatic Clean Up", "*", true},
      {{"-C", "../game", "/A"}, true, 0, "Automatic Clean Up", "*", true},
      // Quiet: a clean run prints nothing at all; alone it is no request.
      {{"-q", "auto"}, false, 0, "", "", true},
      {{"--quiet", "-n"}, false, 0, "", "", false},
      {{"-q"}, false, 2, "", "--quiet is for the runs without a screen", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.arguments));
    // A purge clears this file away, so it is written again for each case. Without it a later
    // purge might find nothing to remove, and changes_game could not be told from a run that did
    // nothing.
    std::ofstream(game / "Junk1.dat") << "work file";
    auto before = Snapshot(game);
    auto other_before = Snapshot(other);
    // The two output files lie in root_, beside both folders, so they do not appear in either
    // snapshot.
    ProgramRun run =
        RunProgram(c.in_other ? other : game, c.arguments, root_ / "out", root_ / "err");
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.out_has.empty()) {
      EXPECT_EQ(run.out, "");
    } else {
      EXPECT_NE(run.out.find(c.out_has), std::string::npos) << run.out;
    }
    if (c.err_has.empty()) {
      EXPECT_EQ(run.err, "");
    } else if (c.err_has != "*") {
      EXPECT_NE(run.err.find(c.err_has), std::string::npos) << run.err;
    }
    if (c.status == 2) {
      // Exactly one line break means the whole complaint is a single complete line.
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // This works in both directions: a purge must change the game, and help, errors and the dry
    // run must not.
    EXPECT_EQ(Snapshot(game) != before, c.changes_game);
    // The other folder stays as it was even when the program starts there, because -C moves the
    // work to the game.
    EXPECT_EQ(Snapshot(other), other_before);
  }
}

TEST_F(CommandLineTest, AUsageThatCannotBeWrittenIsAFailure) {
  // /dev/full can be opened, but writing to it fails as if the disk were full. The program must
  // notice that and not report success for text nobody received.
  ProgramRun run = RunProgram(root_ / "game", {"--help"}, "/dev/full", root_ / "err");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cannot write to standard output"), std::string::npos) << run.err;
}

// A folder with neither Trov.Log nor Trov.CFG is nobody's game: every mode
// that would work on one refuses it with one line, and leaves it as it was,
// without even the lock's file.
TEST_F(CommandLineTest, AFolderThatIsNoGameIsRefusedAndKeptAsItWas) {
  const fs::path other = root_ / "other";
  fs::create_directory(other);
  // The purge treats this name as a work file in a real game, so it would be gone if the check for
  // a game came too late.
  std::ofstream(other / "Junk1.dat") << "somebody's";
  std::ofstream(other / "Patch2.dat") << "somebody else's";
  // With a backup present, the list and restore cases are refused for the missing game files and
  // not for want of a backup.
  fs::create_directories(other / "TrovBackup" / "20260101-000000");
  std::ofstream(other / "TrovBackup" / "20260101-000000" / "Trov.Log") << std::string(115, '\0');
  const std::string absolute = fs::canonical(other).string();
  struct Case {
    std::vector<std::string> arguments;
    fs::path started_in;
    // The message repeats the directory as -C gave it, or the full path when the program works
    // where it was started.
    std::string named;
  } cases[] = {
      {{"auto"}, other, absolute},
      {{"-q", "auto"}, other, absolute},
      {{"-C", "other", "nightly"}, root_, "other"},
      {{"--dry-run"}, other, absolute},
      {{"-C", "other", "--list-backups"}, root_, "other"},
      {{"--restore=20260101-000000"}, other, absolute},
  };
  // One snapshot serves all the cases, so a change made by an early run would also fail the later
  // ones.
  auto before = Snapshot(other);
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.arguments));
    ProgramRun run = RunProgram(c.started_in, c.arguments, root_ / "out", root_ / "err");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "trovutil: " + c.named + " holds no Trov.Log or Trov.CFG: not a game directory\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Snapshot(other), before);
    // Snapshot overlooks an empty lock file, so its absence needs a check of its own.
    EXPECT_FALSE(fs::exists(other / kRunLockName));
  }
  // Either file makes it a game's; a log in any letter case counts.
  std::ofstream(other / "trov.log");
  // Only an empty log with a lower-case name was added, yet the list that was refused above now
  // succeeds and shows the backup.
  ProgramRun run = RunProgram(other, {"--list-backups"}, root_ / "out", root_ / "err");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("20260101-000000"), std::string::npos) << run.out;
}

TEST_F(CommandLineTest, EveryReportThatCannotBeWrittenIsAFailure) {
  const fs::path game = root_ / "game";
  std::ofstream(game / "Trov.CFG") << "The Trov\r\n";
  fs::create_directories(game / "TrovBackup" / "20260101-000000");
  std::ofstream(game / "TrovBackup" / "20260101-000000" / "Trov.Log") << std::string(115, '\0');
  // These are the modes that print a report: dry run, backup list, purge and restore. Each one
  // must turn the failed write into status 1, even where the work itself could be done.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"-n"}, {"--list-backups"}, {"auto"}, {"--restore=20260101-000000"}}) {
    SCOPED_TRACE(Shown(arguments));
    ProgramRun run = RunProgram(game, arguments, "/dev/full", root_ / "err");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("trovutil: cannot write to standard output: No space left on device"),
              std::string::npos)
        << run.err;
  }
  // Quiet, a clean run writes nothing that could fail.
  ProgramRun quiet = RunProgram(game, {"-q", "auto"}, "/dev/full", root_ / "err");
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
}

// Quiet keeps the report and the notes until the end, and shows them when
// the run went wrong: what went wrong on standard error, after the notes.
TEST_F(CommandLineTest, AQuietRunThatGoesWrongTellsEverything) {
  const fs::path game = root_ / "game";
  std::ofstream(game / "Trov.CFG") << "The Trov\r\n";
  // A folder in the log's place makes the purge fail, while Trov.CFG still marks the directory as
  // a game, so the run gets past that check.
  fs::create_directory(game / "Trov.Log");
  ProgramRun failed = RunProgram(game, {"-q", "auto"}, root_ / "out", root_ / "err");
  EXPECT_EQ(failed.status, 1);
  // Position 0 means the summary comes first on standard error, and the cause must follow as a
  // line of its own.
  EXPECT_EQ(failed.err.find("trovutil: unattended purge of "), 0u) << failed.err;
  EXPECT_NE(failed.err.find("\ntrovutil: Trov.Log: a folder\n"), std::string::npos) << failed.err;
  EXPECT_TRUE(fs::exists(game / "TROVUTIL.ERR"));
  EXPECT_NE(failed.out.find("Automatic Clean Up Executing"), std::string::npos) << failed.out;
  // With the folder gone the game is in order again, so only the lock can stop the next run.
  fs::remove(game / "Trov.Log");

  // The test process holds the lock itself and keeps it until `held` goes out of scope at the end,
  // so the child finds the directory busy.
  RunLock held = LockGameDirectory(game.string());
  ASSERT_EQ(held.state(), RunLockState::kHeld);
  ProgramRun busy = RunProgram(game, {"-q", "auto"}, root_ / "out", root_ / "err");
  EXPECT_EQ(busy.status, 75);
  EXPECT_EQ(busy.err, kAnotherRunMessage);
  // The refusal comes before any report exists, so there is nothing held back to show.
  EXPECT_EQ(busy.out, "");
}

// A purge that never starts still leaves its one line in the system log,
// with the directory, the date and the status.
TEST_F(CommandLineTest, APurgeThatNeverStartsIsLoggedOnce) {
  // The three cases fail at different points: the directory is locked, it is no game, or it cannot
  // be entered. Each has its own exit status, and the log line repeats it.
  const fs::path game = root_ / "game";
  std::ofstream(game / "Trov.CFG") << "The Trov\r\n";
  fs::create_directory(root_ / "other");
  const std::string game_path = fs::canonical(game).string();
  const std::string other_path = fs::canonical(root_ / "other").string();
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string logged;  // after "unattended purge of "
  } cases[] = {
      {{"-C", "game", "auto"},
       75,
       game_path + " on DATE: not run, another run of trovutil is working in this directory, exit "
                   "status 75"},
      {{"-q", "-C", "other", "auto"},
       1,
       other_path + " on DATE: not run, not a game directory, exit status 1"},
      {{"-C", "no-such", "auto"},
       2,
       "no-such on DATE: not run, its directory cannot be entered, exit status 2"},
  };
  // Held across all the cases, though only the first one works in game; the other two fail for
  // their own reasons.
  RunLock held = LockGameDirectory(game.string());
  ASSERT_EQ(held.state(), RunLockState::kHeld);
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.arguments));
    std::vector<std::string> logged;
    // The hook refers to this round's `logged`, so it is removed below before that vector goes out
    // of scope.
    SetSystemLogHook([&](int, const std::string& line) { logged.push_back(line); });
    std::vector<std::string> storage{"trovutil"};
    // All strings are in place before their addresses are taken, because growing the vector
    // afterwards would leave the pointers in argv dangling.
    storage.insert(storage.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char*> argv;
    for (std::string& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);
    int status;
    {
      // The block limits the capture to the call of Main, so it has ended before the checks run.
      test::StderrCapture err;
      status = Main(static_cast<int>(storage.size()), argv.data());
    }
    SetSystemLogHook(nullptr);
    // Main runs in this process, so -C has moved the test's own working directory. Going back lets
    // the next case find its relative folder from root_.
    fs::current_path(root_);
    EXPECT_EQ(status, c.status);
    // Fatal, because the next line reads the first entry, which must exist.
    ASSERT_EQ(logged.size(), 1u);
    std::string line = logged[0];
    size_t on = line.find(" on ");
    ASSERT_NE(on, std::string::npos) << line;
    // Skips the 4 characters of " on " and replaces the 10 of the date, the width of 12-23-2026,
    // so the expected line holds on any day.
    line.replace(on + 4, 10, "DATE");
    EXPECT_EQ(line, "unattended purge of " + c.logged);
  }
}

}  // namespace
}  // namespace trov

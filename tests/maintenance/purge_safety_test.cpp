// A purge that a wrong clock cannot turn into a wipe, and backups that are
// really there before anything changes.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <functional>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "maintenance/purge_backup.h"
#include "maintenance/purge_fixture.h"
#include "maintenance/purge_preview.h"
#include "maintenance/purge_users.h"
#include "maintenance/unattended_purge.h"
#include "reliability/fault_host.h"
#include "shell/start_up.h"
#include "support/failure_code.h"

namespace trov {
namespace {

using namespace test;

const std::vector<GamePlayer> kClockGame = {
    {"Ahead", "07-11-2027"},  // 200 days after the test clock's 12-23-2026
    {"Recent", "12-20-2026"},
    {"Month", "12-01-2026"},
    {"Old", "10-01-2026"},  // 83 days before it
};

// Each clock is tried on two fresh copies of the game, one purged unattended and one from the
// menu. Set back a year, the clock puts every last date in the future, and nobody goes. Set to
// 2030, it makes all four idle: the unattended run refuses, while the menu's purge, with a sysop
// at the keyboard, wipes the game.
TEST(PurgeClock, AWrongClockOrDateDeletesNobodyAndAnUnattendedRunNeverWipes) {
  struct Case {
    const char* what;
    const char* clock_date;
    std::vector<std::string> unattended_log;  // empty: the run changes no file
    int unattended_status;
    std::vector<std::string> interactive_log;  // empty: the wipe took the log
  };
  const std::vector<std::string> untouched = {"1 Ahead", "1 Recent", "1 Month", "1 Old"};
  // On the right date Month is 22 days idle and Old 83, so a limit of 30 takes Old alone. Ahead's
  // date lies in the future and does not count as idle.
  const Case cases[] = {
      {"a date ahead of today",
       "12-23-2026",
       {"1 Ahead", "1 Recent", "1 Month", "0 Old"},
       0,
       {"1 Ahead", "1 Recent", "1 Month", "0 Old"}},
      {"a clock set a year back", "12-23-2025", untouched, 0, untouched},
      {"a clock set far ahead", "12-23-2030", {}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      TestMachine tm;
      WriteGame(tm, kClockGame, {{1, 2, 4}});
      // The time is in seconds after midnight, so this is noon.
      tm.clock.Set(c.clock_date, 12 * 3600);
      FileTree before = TreeOf(tm.dir.path());
      RunOutcome outcome = StartProgram(tm.cx, true);
      EXPECT_EQ(outcome, c.unattended_status ? RunOutcome::kUnattendedRefused
                                             : RunOutcome::kUnattendedFinished);
      if (c.unattended_log.empty()) {
        // The whole tree is compared, backups included: a refused run must not leave even a backup
        // folder.
        EXPECT_EQ(TreeOf(tm.dir.path()), before) << "the refused run wrote something";
        std::vector<std::string> lines = tm.notices.notes;
        // The first note is the line that opens a run, the second the refusal.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[1].find("not purging: every one of the 4 players would be deleted"),
                  std::string::npos)
            << lines[1];
      } else {
        EXPECT_EQ(LogStatus(tm), c.unattended_log);
      }
    }
    {
      TestMachine tm;
      WriteGame(tm, kClockGame, {{1, 2, 4}});
      tm.clock.Set(c.clock_date, 12 * 3600);
      tm.keyboard.Type("30\r");
      PurgeUsers(tm.cx);
      // LogStatus also gives an empty list when Trov.Log is gone, which is how the wipe shows.
      EXPECT_EQ(LogStatus(tm), c.interactive_log);
    }
  }
}

// Where a game file lies in a backup folder.
std::string InBackup(const std::string& stamp, const std::string& game_name) {
  return "TrovBackup/" + stamp + "/" + game_name;
}

// The game files changed (or gone) since `before` that no finished backup
// holds as they were; "" when every change is covered.
std::string Unprotected(const FileTree& before, const FileTree& now) {
  // Works in two steps: first the files of `before` that are gone or differ now, then a search for
  // one backup that holds the old bytes of them all. Files that are new since `before` are not
  // looked at, as there is nothing of theirs to lose.
  std::vector<std::string> changed;
  for (const auto& [name, bytes] : before) {
    // Folders have no bytes to restore, and backups are the cover and not the thing covered.
    if (name.rfind("TrovBackup", 0) == 0 || bytes == kFolderMark) continue;
    auto it = now.find(name);
    if (it == now.end() || it->second != bytes) changed.push_back(name);
  }
  if (changed.empty()) return "";
  std::string best = " no backup for:";
  for (const auto& [name, bytes] : now) {
    size_t slash = name.find('/');
    // Takes just the folders directly under TrovBackup: "TrovBackup/20261223-120000" passes, while
    // "TrovBackup/20261223-120000/TrovData" has a second slash and is skipped.
    if (name.rfind("TrovBackup/", 0) != 0 || bytes != kFolderMark ||
        name.find('/', slash + 1) != std::string::npos) {
      continue;
    }
    std::string stamp = name.substr(slash + 1);
    // A folder still being filled has a name that is no stamp, such as one ending in ".new", and
    // does not count as finished.
    if (!IsBackupStamp(stamp)) continue;
    std::string missing;
    for (const std::string& file : changed) {
      auto copy = now.find(InBackup(stamp, file));
      // The copy must equal the bytes from before the run; a backup taken after a change is no
      // cover.
      if (copy == now.end() || copy->second != before.at(file)) missing += " " + file;
    }
    // One backup has to hold all the changed files. Two that each hold half would not do, since a
    // restore needs one consistent state.
    if (missing.empty()) return "";
    best = " backup " + stamp + " lacks:" + missing;
  }
  // The text is unchanged when no finished backup was found, so the files at risk are listed
  // instead.
  if (best == " no backup for:") {
    for (const std::string& file : changed) best += " " + file;
  }
  return best;
}

// One kind of work a purge can have, with the game that brings it about; `unattended` chooses
// between the two ways of running it.
struct BackupScenario {
  const char* name;
  std::vector<GamePlayer> players;
  std::vector<GameLetter> letters;
  std::vector<std::string> other_files;
  bool unattended = true;
};

// Each scenario makes the purge write for a different reason. In the second, slot 1 is free and
// the letter in slot 2 has to move down. In the last, the sole player is idle, so only the menu's
// purge would go ahead, and it wipes.
const BackupScenario kBackupScenarios[] = {
    {"a deletion", {{"Stays", "12-20-2026"}, {"Gone", "01-05-2026"}}, {{1, 1, 2}, {1, 2, 1}}, {}},
    {"nobody deleted but letters move",
     {{"Stays", "12-20-2026"}, {"Also", "12-21-2026"}},
     {{0, 1, 2}, {1, 2, 1}},
     {}},
    {"only work files to delete", {{"Stays", "12-20-2026"}}, {}, {"Patch1.dat", "Junk.dat"}},
    {"the wipe", {{"Gone", "01-05-2026"}}, {{1, 1, 1}}, {"Scores.dat", "Patch2.dat"}, false},
};

void WriteScenario(TestMachine& tm, const BackupScenario& s) {
  WriteGame(tm, s.players, s.letters);
  // The content names its file, so a copy stored under a wrong name is noticed.
  for (const std::string& name : s.other_files) tm.WriteFile(name, "kept by " + name);
  // The typed answer is used up by a run, so every RunScenario needs its own WriteScenario first.
  if (!s.unattended) tm.keyboard.Type("30\r");
}

void RunScenario(TestMachine& tm, const BackupScenario& s) {
  if (s.unattended) {
    tm.cx.state.AutoMode = 1;
    RunUnattendedPurge(tm.cx);
  } else {
    PurgeUsers(tm.cx);
  }
}

// A stop at any file call (the state at that instant, as a kill would leave
// it) finds every file the purge has changed so far in a finished backup.
TEST(PurgeBackup, AStopAtAnyFileCallFindsEveryChangedFileInAFinishedBackup) {
  // For each scenario, a first run without a fault counts the file calls. The run is then repeated
  // on a fresh game once for each call, stopped there, and the files as they stood at that moment
  // are checked.
  for (const BackupScenario& s : kBackupScenarios) {
    SCOPED_TRACE(s.name);
    size_t calls = 0;
    FileTree before;
    {
      FaultHost host;
      TestMachine tm(host);
      WriteScenario(tm, s);
      before = TreeOf(tm.dir.path());
      RunScenario(tm, s);
      calls = host.calls().size();
      FileTree after = TreeOf(tm.dir.path());
      // Guards against an empty check: if the scenario changed no game file, Unprotected would
      // find nothing at risk and pass at every stop. The lambda drops the backups from `before`,
      // as GameTree does from the present state.
      ASSERT_NE(GameTree(tm), [&] {
        FileTree game = before;
        std::erase_if(game, [](const auto& e) { return e.first.rfind("TrovBackup", 0) == 0; });
        return game;
      }()) << "the scenario changes nothing";
      EXPECT_EQ(Unprotected(before, after), "") << "after the whole run";
    }
    for (size_t k = 1; k <= calls; ++k) {
      FaultHost host;
      TestMachine tm(host);
      // Must write the same bytes each time, because `before` comes from the first run and is
      // compared with all the later ones.
      WriteScenario(tm, s);
      FileTree at_stop;
      // The tree is taken just before the fault strikes. By the time the run returns, its handling
      // of the error may have changed files that a killed process would have left as they were.
      host.before_fault = [&] { at_stop = TreeOf(tm.dir.path()); };
      // Every call from number k on fails, so the program cannot carry on writing past the stop.
      host.Arm(static_cast<int>(k), EIO, FaultKind::kFromThenOn);
      // Catches the failure so that the sweep goes on; which error it is does not matter here.
      FailureCode([&] { RunScenario(tm, s); });
      // Without a strike at_stop would still be the empty tree, and the check below would say
      // nothing about call k.
      ASSERT_TRUE(host.struck());
      std::string problem = Unprotected(before, at_stop);
      EXPECT_EQ(problem, "") << "stopped at call " << k << " (" << HostCallName(host.calls()[k - 1])
                             << ")";
    }
    std::cout << "[ sweep    ] purge backup, " << s.name << ": " << calls << " stops\n";
  }
}

// Stays is 3 days idle, the one letter already sits in slot 1 and there are no work files, so the
// purge has nothing to write and thus nothing to back up.
TEST(PurgeBackup, NobodyToDeleteAndNothingToMoveMakesNoBackup) {
  TestMachine tm;
  WriteGame(tm, {{"Stays", "12-20-2026"}}, {{1, 1, 1}});
  tm.cx.state.AutoMode = 1;
  RunUnattendedPurge(tm.cx);
  EXPECT_TRUE(BackupStamps(tm).empty());
  EXPECT_EQ(tm.notices.notes.size(), 1u);  // only the first line
}

// A file larger than its kind can hold (sparse here) stops the purge from
// the menu, the unattended one and the dry run before the backup that would
// copy it and before any write; a purge with work to do is what would write.
TEST(PurgeBackup, AFileLargerThanItsKindHoldsStopsEveryPurgeBeforeItsBackup) {
  // Each size is just past 32767 records. Mail gets there through its letters: 4681 letters of
  // seven lines are 32767 lines of 57 bytes. The log goes over by 58 of a record's 115 bytes, the
  // others by one byte.
  const std::pair<const char*, std::int64_t> oversized[] = {
      {"Trov.Log", 32767 * 115 + 58},
      {"MailCntl.dat", 4681 * 118 + 1},
      {"Mail.dat", 4681 * 7 * 57 + 1},
      {"TrovData/Game2.dat", 32767 * 80 + 1},
  };
  for (const auto& [name, size] : oversized) {
    for (int run = 0; run < 3; ++run) {
      SCOPED_TRACE(std::string(name) + (run == 0   ? ", from the menu"
                                        : run == 1 ? ", unattended"
                                                   : ", dry run"));
      TestMachine tm;
      // Gone is idle and slot 2 is free, so each purge would have something to do if the file's
      // size did not stop it.
      WriteGame(tm, {{"Stays", "12-20-2026"}, {"Gone", "01-02-2026"}}, {{1, 2, 1}, {0, 0, 0}});
      // Growing the file this way fills it with zeros, and it need not take up that much disk.
      std::filesystem::resize_file(tm.dir / name, static_cast<std::uintmax_t>(size));
      FileTree before = GameTree(tm);
      int code = FailureCode([&] {
        if (run == 0) {
          tm.keyboard.Type("30\r");
          PurgeUsers(tm.cx);
        } else if (run == 1) {
          StartProgram(tm.cx, true);
        } else {
          PreviewPurge(tm.cx, 30);
        }
      });
      EXPECT_EQ(code, error_code::kPathFileAccessError);
      // The trees are compared inside EXPECT_TRUE, so a failure prints the message and not
      // megabytes of file content.
      EXPECT_TRUE(GameTree(tm) == before) << "a file was changed";
      EXPECT_FALSE(std::filesystem::exists(tm.dir / "TrovBackup"));
    }
  }
}

// Four files, four kinds of thing in their place and two ways to run make 32 purges, and each has
// to fail with the same error.
TEST(PurgeBackup, ADataFileThatIsNoFileStopsThePurgeBeforeItsFirstWrite) {
  namespace fs = std::filesystem;
  struct Planted {
    const char* what;
    std::function<void(const fs::path&)> make;
  };
  // Simply opening and reading would go wrong in different ways here: a pipe with no writer blocks
  // the open, and /dev/zero never comes to an end.
  const std::vector<Planted> kinds = {
      {"a link to nothing", [](const fs::path& p) { fs::create_symlink("gone.dat", p); }},
      {"a named pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); }},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
  };
  for (const char* name : {"Trov.Log", "Trov.CFG", "MailCntl.dat", "Mail.dat"}) {
    for (const Planted& kind : kinds) {
      for (bool unattended : {false, true}) {
        SCOPED_TRACE(std::string(kind.what) + " as " + name +
                     (unattended ? ", unattended" : ", from the menu"));
        TestMachine tm;
        WriteGame(tm, {{"Stays", "12-20-2026"}, {"Gone", "01-02-2026"}}, {{1, 2, 1}, {0, 0, 0}});
        // The real file goes first, since a link, pipe or folder cannot be made under a name
        // already taken.
        fs::remove(tm.dir / name);
        // Taken without the planted name, which a look could block on.
        FileTree before = GameTree(tm);
        kind.make(tm.dir / name);
        int code = FailureCode([&] {
          if (unattended) {
            StartProgram(tm.cx, true);
          } else {
            tm.keyboard.Type("30\r");
            PurgeUsers(tm.cx);
          }
        });
        EXPECT_EQ(code, error_code::kPathFileAccessError);
        // The planted thing goes before the tree is read again, both because reading it could hang
        // and because the first tree was taken without it.
        fs::remove(tm.dir / name);
        EXPECT_TRUE(GameTree(tm) == before) << "a file was changed";
        EXPECT_FALSE(fs::exists(tm.dir / "TrovBackup"));
      }
    }
  }
}

// A compaction pass stopped with letter 2 in the hole at slot 1 and still in
// slot 2: the next purge backs the files up, reports the mend and keeps one.
TEST(PurgeBackup, AMendIsAWriteBackedUpFirstAndReportedInItsLine) {
  // The half-done state is built by hand from a game with slot 1 free and letter 2 in slot 2. Both
  // slots end up with the same letter and the same text.
  TestMachine tm;
  WriteGame(tm, {{"Stays", "12-20-2026"}, {"Also", "12-21-2026"}}, {{0, 1, 2}, {1, 1, 2}});
  std::string index = tm.ReadFile("MailCntl.dat");
  std::string text = tm.ReadFile("Mail.dat");
  std::string moved = index.substr(118, 118);
  moved.replace(114, 4, std::string("\x01\x00\x07\x00", 4));
  tm.WriteFile("MailCntl.dat", moved + index.substr(118));
  // Skips the 7 * 57 = 399 bytes of slot 1 and writes the text of slot 2 twice.
  tm.WriteFile("Mail.dat", text.substr(7 * 57) + text.substr(7 * 57));
  const FileTree stopped = GameTree(tm);
  tm.cx.state.AutoMode = 1;
  std::vector<std::string> report =
      Transcript(tm, [&] { EXPECT_EQ(RunUnattendedPurge(tm.cx), 0); });

  EXPECT_NE(std::find(report.begin(), report.end(),
                      "  Mended: slot 2 freed, a second copy of the letter in slot 1"),
            report.end());
  // One entry and one text are left: the copy in slot 1 stays and the one in slot 2 is gone.
  EXPECT_EQ(tm.ReadFile("MailCntl.dat"), moved);
  EXPECT_EQ(tm.ReadFile("Mail.dat"), text.substr(7 * 57));
  std::vector<std::string> stamps = BackupStamps(tm);
  ASSERT_EQ(stamps.size(), 1u);
  FileTree backup = BackupTree(tm, stamps[0]);
  // The backup still holds both copies, which shows that it was made before the mend wrote
  // anything.
  EXPECT_EQ(backup["MailCntl.dat"], stopped.at("MailCntl.dat"));
  EXPECT_EQ(backup["Mail.dat"], stopped.at("Mail.dat"));
}

// One small file is enough to make each folder look like a backup.
void WriteOldBackups(TestMachine& tm, const std::vector<std::string>& stamps) {
  for (const std::string& stamp : stamps) tm.WriteFile("TrovBackup/" + stamp + "/Trov.Log", "old");
}

// Seven old backups and the new one make eight. By name alone today's would be the oldest and
// would be dropped; instead 20301201 has to go.
TEST(PurgeBackup, KeepingTheSevenNewestNeverRemovesTheOneJustMade) {
  TestMachine tm;
  WriteGame(tm, {{"Stays", "12-20-2026"}, {"Gone", "01-05-2026"}});
  // A clock that once ran years ahead left names that sort after today's.
  WriteOldBackups(tm, {"20301201-000000", "20301202-000000", "20301203-000000", "20301204-000000",
                       "20301205-000000", "20301206-000000", "20301207-000000"});
  tm.WriteFile("TrovBackup/20261222-040000.new/Trov.Log", "half made");
  tm.cx.state.AutoMode = 1;
  EXPECT_EQ(RunUnattendedPurge(tm.cx), 0);
  // BackupStamps lists whatever lies in the folder, so this also shows that the half-made ".new"
  // folder was cleared away.
  EXPECT_EQ(BackupStamps(tm),
            (std::vector<std::string>{"20261223-120000", "20301202-000000", "20301203-000000",
                                      "20301204-000000", "20301205-000000", "20301206-000000",
                                      "20301207-000000"}));
}

TEST(PurgeBackup, AnOldBackupThatCannotBeRemovedIsReportedAndThePurgeGoesOn) {
  TestMachine tm;
  WriteGame(tm, {{"Stays", "12-20-2026"}, {"Gone", "01-05-2026"}});
  // With the new one there are nine. The seven newest run from 20261203 on, so 20261201 and
  // 20261202 are due to go.
  WriteOldBackups(tm, {"20261201-000000", "20261202-000000", "20261203-000000", "20261204-000000",
                       "20261205-000000", "20261206-000000", "20261207-000000", "20261208-000000"});
  // A folder of the sysop's own inside the oldest keeps it from being removed.
  tm.WriteFile("TrovBackup/20261201-000000/notes/read-me.txt", "mine");
  tm.cx.state.AutoMode = 1;
  // Failing to clear up an old backup does not change the exit status, as the purge itself did its
  // work.
  EXPECT_EQ(RunUnattendedPurge(tm.cx), 0);
  EXPECT_EQ(LogStatus(tm), (std::vector<std::string>{"1 Stays", "0 Gone"}));
  std::vector<std::string> stamps = BackupStamps(tm);
  EXPECT_EQ(stamps.front(), "20261201-000000");
  EXPECT_EQ(stamps.size(), 8u);  // the unremovable one and the seven newest
  // The failure on the oldest must not keep the next one from being removed.
  EXPECT_EQ(std::count(stamps.begin(), stamps.end(), "20261202-000000"), 0);
  int reported = 0;
  for (const std::string& line : tm.notices.notes) {
    reported +=
        line.find("cannot remove the old backup TrovBackup/20261201-000000") != std::string::npos;
  }
  // Reported once, not at each try or for each file inside.
  EXPECT_EQ(reported, 1);
}

// Whether the run finishes, refuses or fails, it opens with the same line on standard error and
// leaves one line in the system log, marked as a failure for the last two.
TEST(UnattendedPurge, StandardErrorAndTheSystemLogTellHowTheRunWent) {
  struct Case {
    const char* what;
    std::vector<GamePlayer> players;
    bool config;
    bool failed;
    std::string log_tail;  // after "unattended purge of DIR on DATE: "
  };
  // In the first case players 2 and 3 go. The letters 1 to 2, 2 to 3 and 3 to 1 go with them and 4
  // to 1 stays, hence 3 letters removed.
  const Case cases[] = {
      {"finished",
       {{"Stays", "12-20-2026"},
        {"Gone", "01-05-2026"},
        {"Also", "02-05-2026"},
        {"Kept", "12-22-2026"}},
       true,
       false,
       "2 players deleted, 2 left, 3 letters removed, backup TrovBackup/20261223-120000, "
       "exit status 0"},
      {"refused",
       {{"Gone", "01-05-2026"}},
       true,
       true,
       "0 players deleted, 1 left, 0 letters removed, backup none, exit status 1"},
      {"failed",
       {{"Gone", "01-05-2026"}, {"Stays", "12-20-2026"}},
       false,
       true,
       "0 players deleted, 2 left, 0 letters removed, backup none, exit status 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestMachine tm;
    WriteGame(tm, c.players, {{1, 1, 2}, {1, 2, 3}, {1, 3, 1}, {1, 4, 1}});
    if (!c.config) std::filesystem::remove(tm.dir / "Trov.CFG");
    tm.cx.state.AutoMode = 1;
    // Without its configuration the run ends in an error; catching it here lets the log lines be
    // checked afterwards.
    FailureCode([&] { RunUnattendedPurge(tm.cx); });
    std::string dir = std::filesystem::canonical(tm.dir.path()).string();
    EXPECT_EQ(tm.notices.logged,
              (std::vector<RecordingNotices::LogLine>{
                  {"unattended purge of " + dir + " on 12-23-2026: " + c.log_tail, c.failed}}));
    std::vector<std::string> lines = tm.notices.notes;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "trovutil: unattended purge of " + dir +
                            " on 12-23-2026 at 12:00:00, idle limit 30 days");
    int backup_lines = 0;
    for (const std::string& line : lines)
      backup_lines += line.find("before this purge are in") != std::string::npos;
    // The line that tells where the old files are may appear only when a backup was made.
    EXPECT_EQ(backup_lines, c.failed ? 0 : 1);
  }
}

// Month is 40 days idle and Old 113. At 60 only Old goes; had the run used the usual 30, Month
// would be gone too.
TEST(UnattendedPurge, TheIdleLimitComesFromTheContext) {
  TestMachine tm;
  WriteGame(tm, {{"Stays", "12-20-2026"}, {"Month", "11-13-2026"}, {"Old", "09-01-2026"}});
  tm.cx.unattended_idle_days = 60;
  EXPECT_EQ(StartProgram(tm.cx, true), RunOutcome::kUnattendedFinished);
  EXPECT_EQ(LogStatus(tm), (std::vector<std::string>{"1 Stays", "1 Month", "0 Old"}));
}

}  // namespace
}  // namespace trov

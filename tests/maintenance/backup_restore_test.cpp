/*
 * Checks restoring and listing backups by running the purge and the restore on a small game in a
 * temporary folder and comparing file trees. A backup with a manifest, TROVUTIL.MAN, brings back
 * what its run changed and leaves the rest; one without it stands for all the player files, so
 * later ones are removed. A restore that goes ahead first backs up the present state under a stamp
 * taken from the clock, which is why tests move the clock after a purge. Refusals must leave the
 * tree as it was, and the closing sweep fails every file call in turn.
 */
#include "maintenance/backup_restore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "maintenance/purge_fixture.h"
#include "maintenance/unattended_purge.h"
#include "reliability/fault_host.h"
#include "support/failure_code.h"
#include "support/host_bytes.h"

namespace trov {
namespace {

using namespace test;
namespace fs = std::filesystem;

// The machine's clock starts at noon on 12-23-2026, as the first backup's stamp shows. The purge
// therefore deletes players 2 and 4, whose dates lie months back, and keeps 1 and 3, whose dates
// are at most three days old.
const std::vector<GamePlayer> kGame = {{"Stays", "12-20-2026"},
                                       {"Gone", "01-05-2026"},
                                       {"Kept", "12-22-2026"},
                                       {"Away", "03-05-2026"}};
const std::vector<GameLetter> kLetters = {{1, 1, 2}, {1, 3, 1}, {1, 4, 3}, {1, 1, 3}};

// A failed ASSERT in here ends only this helper; the test that called it would go on with a game
// that was not purged.
void Purge(TestMachine& tm) {
  tm.cx.state.AutoMode = 1;
  ASSERT_EQ(RunUnattendedPurge(tm.cx), 0);
}

// Holds no state: TEST_F needs a class to name the suite, and each test builds its own machine.
class Restore : public testing::Test {};

TEST_F(Restore, PutsBackThePurgedGameByteForByteAndCanItselfBeUndone) {
  TestMachine tm;
  WriteGame(tm, kGame, kLetters);
  tm.WriteFile("Patch1.dat", "a patch");
  FileTree before_purge = GameTree(tm);
  Purge(tm);
  FileTree after_purge = GameTree(tm);
  // If the purge had changed nothing, the comparison after the restore would prove nothing.
  ASSERT_FALSE(after_purge == before_purge);
  ASSERT_EQ(BackupStamps(tm), (std::vector<std::string>{"20261223-120000"}));

  // The second argument counts seconds from midnight, so the restore's own backup is stamped
  // 20261224-090000. With the clock left alone it would fall on the purge's stamp.
  tm.clock.Set("12-24-2026", 9 * 3600);
  std::vector<std::string> report =
      Transcript(tm, [&] { EXPECT_EQ(RestoreBackup(tm.cx, "20261223-120000"), 0); });
  EXPECT_TRUE(GameTree(tm) == before_purge);
  ASSERT_GE(report.size(), 2u);
  EXPECT_EQ(report[report.size() - 2], "  Restored 6 files from TrovBackup/20261223-120000");
  EXPECT_EQ(report.back(), "  The files as they were before are in TrovBackup/20261224-090000");
  EXPECT_NE(std::find(report.begin(), report.end(), "  Restored TrovData\\Game2.dat"),
            report.end());

  // The restore's own backup takes the game back to how the purge left it.
  tm.clock.Set("12-24-2026", 10 * 3600);
  Transcript(tm, [&] { EXPECT_EQ(RestoreBackup(tm.cx, "20261224-090000"), 0); });
  EXPECT_TRUE(GameTree(tm) == after_purge);
}

// What the old program made: a copy of every player file and no manifest.
void WriteWholeBackupByHand(TestMachine& tm, const std::string& stamp) {
  // rfind at position 0 tests for a prefix. Configuration and level files such as Trov.CFG and
  // TrovData/Trov9.DAT match none of these, and a folder's mark is skipped because it is not the
  // content of a file.
  for (const auto& [name, bytes] : GameTree(tm)) {
    bool player_file = name == "Trov.Log" || name.rfind("Mail", 0) == 0 ||
                       name.rfind("Patch", 0) == 0 || name.rfind("TrovData/Game", 0) == 0;
    if (player_file && bytes != kFolderMark)
      tm.WriteFile("TrovBackup/" + stamp + "/" + name, bytes);
  }
}

TEST_F(Restore, APurgesBackupHoldsWhatItChangedAndPutsBackThatAloneLeavingTheRestOfTheGame) {
  TestMachine tm;
  WriteGame(tm, kGame, kLetters);
  tm.WriteFile("Junk3.dat", "a work file");
  FileTree before_purge = GameTree(tm);
  Purge(tm);  // "Gone" (2) and "Away" (4) go
  FileTree backup = BackupTree(tm, "20261223-120000");
  std::set<std::string> held;
  for (const auto& [name, bytes] : backup) {
    if (bytes != kFolderMark) held.insert(name);
  }
  // Game1.dat and Game3.dat are not held, since the purge leaves those players' memory alone.
  EXPECT_EQ(held, (std::set<std::string>{"Junk3.dat", "Mail.dat", "MailCntl.dat", "TROVUTIL.MAN",
                                         "Trov.Log", "TrovData/Game2.dat", "TrovData/Game4.dat"}));
  // The manifest writes names with a backslash and ends its lines with CR LF, while the keys of a
  // FileTree use a slash.
  EXPECT_EQ(backup.at("TROVUTIL.MAN"),
            "trovutil backup 1\r\n"
            "holds what the run changes\r\n"
            "players deleted 2\r\n"
            "rewritten Mail.dat\r\n"
            "rewritten MailCntl.dat\r\n"
            "rewritten Trov.Log\r\n"
            "deleted Junk3.dat\r\n"
            "deleted TrovData\\Game2.dat\r\n"
            "deleted TrovData\\Game4.dat\r\n");

  // Since the purge a player kept played on, and the sysop added a level.
  tm.WriteFile("TrovData/Game1.dat", "played since");
  tm.WriteFile("TrovData/Trov9.DAT", "a new level");
  tm.clock.Set("12-24-2026", 9 * 3600);
  std::vector<std::string> report =
      Transcript(tm, [&] { EXPECT_EQ(RestoreBackup(tm.cx, "20261223-120000"), 0); });
  // Game1.dat and the new level are not named in the manifest, so they keep what was written after
  // the purge.
  FileTree expected = before_purge;
  expected["TrovData/Game1.dat"] = "played since";
  expected["TrovData/Trov9.DAT"] = "a new level";
  EXPECT_TRUE(GameTree(tm) == expected);
  ASSERT_GE(report.size(), 2u);
  // Six of the seven files held: the manifest is neither restored nor counted.
  EXPECT_EQ(report[report.size() - 2], "  Restored 6 files from TrovBackup/20261223-120000");
}

TEST_F(Restore, AWholeBackupWithoutAManifestPutsBackTheGameAndRemovesWhatCameAfter) {
  TestMachine tm;
  WriteGame(tm, kGame, kLetters);
  tm.WriteFile("Patch2.dat", "a patch");
  FileTree before = GameTree(tm);
  WriteWholeBackupByHand(tm, "20261222-120000");
  Purge(tm);
  // Game1.dat and Game2.dat have older bytes in the backup and get them back. Game9.dat has none,
  // so it has to go.
  tm.WriteFile("TrovData/Game2.dat", "a newcomer in the freed slot");
  tm.WriteFile("TrovData/Game1.dat", "played since");
  tm.WriteFile("TrovData/Game9.dat", "one more newcomer");
  tm.clock.Set("12-24-2026", 9 * 3600);
  std::vector<std::string> report =
      Transcript(tm, [&] { EXPECT_EQ(RestoreBackup(tm.cx, "20261222-120000"), 0); });
  EXPECT_TRUE(GameTree(tm) == before);
  EXPECT_NE(std::find(report.begin(), report.end(),
                      "  Removed TrovData\\Game9.dat, which the backup does not hold"),
            report.end());
  // Newest first puts this oldest of three backups at the end. Sizes count in thousands: four
  // memory files of 3360 bytes, 460 of log, 472 of index, 1596 of letters and a 7-byte patch make
  // 15975 bytes, shown as 16.0 kB.
  EXPECT_EQ(Transcript(tm, [&] { ListBackups(tm.cx); }).back(),
            "  20261222-120000  12-22-2026 12:00:00  4 players  "
            "16.0 kB  no manifest");
}

TEST_F(Restore, AManifestThatNamesWhatTheBackupCannotHoldIsRefusedAndNothingChanges) {
  const std::string head =
      "trovutil backup 1\r\nholds what the run changes\r\nplayers deleted 2\r\n";
  // Names are refused when they climb out of the folder, start at the root or belong to no player
  // file, as Trov.CFG does. Other cases have an unknown verb, a last line without CR LF, another
  // version number or a missing third line. The last case is well formed, but the purge kept
  // player 3, so the backup has no Game3.dat to match it.
  struct Case {
    std::string manifest;
    std::string said;
  } cases[] = {
      {head + "rewritten ..\\..\\etc\\passwd\r\n", "line 4: names a file no backup holds"},
      {head + "rewritten TrovData\\..\\Trov.CFG\r\n", "line 4: names a file no backup holds"},
      {head + "deleted /etc/shadow\r\n", "line 4: names a file no backup holds"},
      {head + "rewritten Trov.CFG\r\n", "line 4: names a file no backup holds"},
      {head + "moved Trov.Log\r\n", "line 4: neither rewritten, deleted nor absent"},
      {head + "rewritten Trov.Log", "line 4: not ended"},
      {"trovutil backup 2\r\n", "line 1: not a manifest of this program's"},
      {"trovutil backup 1\r\nholds what the run changes\r\n", "line 3: cut short"},
      {head + "deleted TrovData\\Game3.dat\r\n",
       "holds no TrovData\\Game3.dat, which its manifest names"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.manifest);
    TestMachine tm;
    WriteGame(tm, kGame, kLetters);
    Purge(tm);
    tm.WriteFile("TrovBackup/20261223-120000/TROVUTIL.MAN", c.manifest);
    FileTree tree = TreeOf(tm.dir.path());
    // Any note left by the purge would upset the count of one below.
    tm.notices.notes.clear();
    EXPECT_EQ(RestoreBackup(tm.cx, "20261223-120000"), 1);
    // The tree takes in TrovBackup as well, so a refused restore may not leave a backup of its own
    // either.
    EXPECT_EQ(TreeOf(tm.dir.path()), tree);
    ASSERT_EQ(tm.notices.notes.size(), 1u);
    EXPECT_NE(tm.notices.notes[0].find(c.said), std::string::npos) << tm.notices.notes[0];
    EXPECT_NE(tm.notices.notes[0].find("nothing was restored"), std::string::npos);
  }
}

TEST_F(Restore, FilesKeptElsewhereThroughTheSysopsLinksAreBackedUpAndPutBackThroughThem) {
  TestMachine tm;
  WriteGame(tm, kGame, kLetters);
  TempDir elsewhere;
  const std::vector<std::string> linked = {"Trov.Log", "MailCntl.dat", "Mail.dat"};
  std::map<std::string, std::string> before;
  for (const std::string& name : linked) {
    // The file moves out and a link takes its name, so the game reaches the same bytes by the old
    // path.
    fs::rename(tm.dir / name, elsewhere / name);
    fs::create_symlink(elsewhere / name, tm.dir / name);
    before[name] = BytesOf(elsewhere / name);
  }
  Purge(tm);
  const fs::path backup = tm.dir / "TrovBackup" / "20261223-120000";
  for (const std::string& name : linked) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fs::is_symlink(tm.dir / name));
    // A link copied as a link would lead to the file the purge has just changed, and the old bytes
    // would be lost.
    EXPECT_FALSE(fs::is_symlink(backup / name));
    EXPECT_EQ(BytesOf(backup / name), before[name]);
  }
  ASSERT_NE(BytesOf(elsewhere / "Trov.Log"), before["Trov.Log"]) << "the purge deleted nobody";

  tm.clock.Set("12-24-2026", 9 * 3600);
  Transcript(tm, [&] { EXPECT_EQ(RestoreBackup(tm.cx, "20261223-120000"), 0); });
  for (const std::string& name : linked) {
    SCOPED_TRACE(name);
    // Renaming a copy over the name in the game folder would turn the link into a plain file and
    // leave the one elsewhere as the purge left it. The two checks together rule that out.
    EXPECT_TRUE(fs::is_symlink(tm.dir / name));
    EXPECT_EQ(BytesOf(elsewhere / name), before[name]);
  }
}

TEST_F(Restore, RemovesThePlayerFilesTheBackupDoesNotHold) {
  TestMachine tm;
  WriteGame(tm, kGame);  // no letters yet
  Purge(tm);
  // Since then a player joined in the freed slot and letters were sent.
  tm.WriteFile("TrovData/Game2.dat", "the newcomer's memory");
  // One index entry of 118 bytes and one slot of seven 57-byte lines, in a game that had no mail
  // files when it was purged.
  tm.WriteFile("MailCntl.dat", std::string(118, '\1'));
  tm.WriteFile("Mail.dat", std::string(57 * 7, 'm'));
  tm.clock.Set("12-24-2026", 9 * 3600);
  std::vector<std::string> report =
      Transcript(tm, [&] { EXPECT_EQ(RestoreBackup(tm.cx, "20261223-120000"), 0); });
  EXPECT_FALSE(tm.HasFile("MailCntl.dat"));
  EXPECT_FALSE(tm.HasFile("Mail.dat"));
  // Player 2's old memory, 80 * 42 = 3360 bytes, replaces the newcomer's.
  EXPECT_EQ(tm.ReadFile("TrovData/Game2.dat"), std::string(80 * 42, 'c'));
  EXPECT_NE(std::find(report.begin(), report.end(),
                      "  Removed MailCntl.dat, which the backup does not hold"),
            report.end());
  // The removed letter index can still be recovered, because the restore's own backup took it
  // first.
  EXPECT_EQ(BackupTree(tm, "20261224-090000").at("MailCntl.dat"), std::string(118, '\1'));
}

TEST_F(Restore, AnUnknownStampIsAUsageErrorThatTouchesNothing) {
  // Joined to TrovBackup, all but the first of these would lead to a folder that exists. Finding a
  // folder is therefore not enough: the argument must itself be the stamp of a backup.
  for (const char* stamp : {"20261223-120001", "../TrovData", "", "20261223-120000/TrovData"}) {
    SCOPED_TRACE(stamp);
    TestMachine tm;
    WriteGame(tm, kGame, kLetters);
    Purge(tm);
    FileTree tree = TreeOf(tm.dir.path());
    tm.notices.notes.clear();
    // 2 stands for a wrong argument, as against the 1 returned for a backup refused because of its
    // contents.
    EXPECT_EQ(RestoreBackup(tm.cx, stamp), 2);
    EXPECT_EQ(TreeOf(tm.dir.path()), tree);
    const std::vector<std::string>& lines = tm.notices.notes;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(std::string("'") + stamp + "'"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "Try 'trovutil --help'.");
  }
}

TEST_F(Restore, ListsTheBackupsNewestFirstWithTheirDatesPlayersSizesAndDeletions) {
  TestMachine tm;
  // Having no backups yet is not an error: one line says so and the result is 0.
  EXPECT_EQ(Transcript(tm, [&] { EXPECT_EQ(ListBackups(tm.cx), 0); }),
            (std::vector<std::string>{"  No backups in TrovBackup"}));
  WriteGame(tm, kGame, kLetters);
  Purge(tm);  // 4 players, 2 idle
  tm.clock.Set("01-15-2027", 3 * 3600 + 5);
  tm.cx.unattended_idle_days = 25;
  Purge(tm);  // "Stays" is 26 days away now, "Kept" 24
  // A stamped folder is listed even without a log, with "no Trov.Log" in place of the player
  // count; its 30 bytes are the length of this text. notes.txt is not named by a stamp and is
  // passed over.
  tm.WriteFile("TrovBackup/20261101-000000/Mail.dat", "from a backup that held no log");
  tm.WriteFile("TrovBackup/notes.txt", "the sysop's");
  // The newest line counts 2 players because the earlier purge had already taken two of the four.
  // Each backup shows the log as it stood before its own run.
  EXPECT_EQ(Transcript(tm, [&] { ListBackups(tm.cx); }),
            (std::vector<std::string>{
                "  20270115-030005  01-15-2027 03:00:05  2 players  5.0 kB  1 deleted",
                "  20261223-120000  12-23-2026 12:00:00  4 players  9.4 kB  2 deleted",
                "  20261101-000000  11-01-2026 00:00:00  no Trov.Log  30 bytes  no manifest",
            }));
}

// --- a backup folder the game's account can write ------------------------------------------

constexpr char kStamp[] = "20261223-120000";

// A purged game with its backup, and a victim outside the game: a root-only
// file that a restore run by root must never read, write or copy.
struct PurgedGame {
  TestMachine tm;
  TempDir outside;
  fs::path backup;
  fs::path victim;
  // The clock moves on after the purge so that a restore's own backup does not fall on kStamp. The
  // victim lies outside tm.dir, so its bytes are checked apart from the game's tree.
  PurgedGame() {
    WriteGame(tm, kGame, kLetters);
    Purge(tm);
    tm.clock.Set("12-24-2026", 9 * 3600);
    backup = tm.dir / "TrovBackup" / kStamp;
    victim = outside / "shadow";
    PutBytes(victim, "root:secret");
    ::chmod(victim.c_str(), 0600);
  }
};

// Every name under a folder with what it is: a file's bytes, a link's target,
// or the kind; never read through a link or a pipe.
std::map<std::string, std::string> Entries(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  // By default the iterator does not descend into a folder reached through a link, so nothing
  // behind one is listed.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string name = entry.path().lexically_relative(folder).string();
    // symlink_status describes the link itself, where status would describe its target. Only
    // regular files are opened below, since reading a pipe could wait for a writer that never
    // comes.
    fs::file_status status = entry.symlink_status();
    if (fs::is_symlink(status)) {
      entries[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (fs::is_regular_file(status)) {
      entries[name] = BytesOf(entry.path());
    } else {
      entries[name] = fs::is_directory(status) ? "folder" : "other";
    }
  }
  return entries;
}

TEST_F(Restore, ALinkPlantedUnderAStagingNameIsNeitherWrittenThroughNorRemoved) {
  PurgedGame g;
  // The names the restore once staged under, which anybody could foretell.
  for (const char* name : {"Trov.Log.trovutil-restore", "Mail.dat.trovutil-restore",
                           "TrovData/Game2.dat.trovutil-restore"}) {
    fs::create_symlink(g.victim, g.tm.dir / name);
  }
  // The restore still succeeds, because it stages its copies under other names and has no need of
  // these.
  Transcript(g.tm, [&] { EXPECT_EQ(RestoreBackup(g.tm.cx, kStamp), 0); });
  EXPECT_EQ(BytesOf(g.victim), "root:secret");
  EXPECT_EQ(g.tm.ReadFile("Trov.Log"), BytesOf(g.backup / "Trov.Log"));
  for (const char* name : {"Trov.Log.trovutil-restore", "TrovData/Game2.dat.trovutil-restore"}) {
    // Clearing leftover work files has to pass over names of this shape, so the links stay with
    // their old target.
    EXPECT_TRUE(fs::is_symlink(g.tm.dir / name)) << name;
    EXPECT_EQ(fs::read_symlink(g.tm.dir / name), g.victim) << name;
  }
}

TEST_F(Restore, ABackupHoldingALinkOrAPipeIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::function<void(const PurgedGame&)> plant;
    std::string named;  // in the failure's text
  };
  const Case cases[] = {
      {"Trov.Log is a link",
       [](const PurgedGame& g) {
         fs::remove(g.backup / "Trov.Log");
         fs::create_symlink(g.victim, g.backup / "Trov.Log");
       },
       "\\Trov.Log: a link"},
      {"a memory file is a link",
       [](const PurgedGame& g) {
         // The purge's backup holds no Game1.dat, so remove finds nothing and the link is an extra
         // name that the manifest does not list. The look at the folder must cover everything in
         // it, not just the files to be restored.
         fs::remove(g.backup / "TrovData" / "Game1.dat");
         fs::create_symlink(g.victim, g.backup / "TrovData" / "Game1.dat");
       },
       "\\TrovData\\Game1.dat: a link"},
      {"TrovData is a link to a root-only folder",
       [](const PurgedGame& g) {
         fs::create_directory(g.outside / "private");
         PutBytes(g.outside / "private" / "Game1.dat", "root's");
         fs::remove_all(g.backup / "TrovData");
         fs::create_symlink(g.outside / "private", g.backup / "TrovData");
       },
       "\\TrovData: a link"},
      {"the backup folder itself is a link",
       [](const PurgedGame& g) {
         // The contents are whole here; only the way to them is a link.
         fs::rename(g.backup, g.outside / "copy");
         fs::create_symlink(g.outside / "copy", g.backup);
       },
       std::string("TrovBackup\\") + kStamp + ": a link"},
      {"a pipe among its files",
       [](const PurgedGame& g) { ASSERT_EQ(::mkfifo((g.backup / "Junk1.dat").c_str(), 0600), 0); },
       "\\Junk1.dat: not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PurgedGame g;
    c.plant(g);
    // Taken after the planting, and with Entries, which records links and pipes without opening
    // them.
    auto before = Entries(g.tm.dir.path());
    std::string detail;
    try {
      Transcript(g.tm, [&] { RestoreBackup(g.tm.cx, kStamp); });
      ADD_FAILURE() << "restored";
    } catch (const Failure& failure) {
      // These refusals are thrown as a Failure, while a bad manifest makes RestoreBackup return 1
      // with a note.
      EXPECT_EQ(failure.code(), 75);
      detail = failure.what();
    }
    EXPECT_NE(detail.find(c.named), std::string::npos) << detail;
    EXPECT_EQ(Entries(g.tm.dir.path()), before);  // no backup of the present state either
    EXPECT_EQ(BytesOf(g.victim), "root:secret");
  }
}

TEST_F(Restore, AFileSwappedForALinkAfterTheLookIsNotFollowed) {
  // The game's account may swap a file of the backup between the look at the
  // folder and the copy.
  struct SwappingHost : PosixFiles {
    // While swap is empty the host behaves like its base class, so the purge runs undisturbed.
    // Clearing it after the exchange makes that happen once.
    fs::path swap, victim;
    int Open(const std::string& path, int flags, mode_t mode) override {
      // The restore must open exactly this path or the exchange never takes place; the check that
      // host.swap is empty catches that.
      if (!swap.empty() && path == swap.string()) {
        fs::remove(swap);
        fs::create_symlink(victim, swap);
        swap.clear();
      }
      // The real open comes after the exchange, so it meets a link where the look saw a regular
      // file.
      return PosixFiles::Open(path, flags, mode);
    }
  } host;
  TestMachine tm(host);
  WriteGame(tm, kGame, kLetters);
  Purge(tm);
  TempDir outside;
  host.victim = outside / "shadow";
  PutBytes(host.victim, "root:secret");
  host.swap = tm.dir / "TrovBackup" / kStamp / "Trov.Log";
  // TrovBackup is left out because the exchange itself alters it and the restore may add a backup
  // of its own.
  auto game = [&] {
    auto entries = Entries(tm.dir.path());
    std::erase_if(entries, [](const auto& e) { return e.first.starts_with("TrovBackup"); });
    return entries;
  };
  auto before = game();
  tm.clock.Set("12-24-2026", 9 * 3600);
  EXPECT_NE(FailureCode([&] { Transcript(tm, [&] { RestoreBackup(tm.cx, kStamp); }); }), 0);
  EXPECT_TRUE(host.swap.empty()) << "the copy never opened the file";
  EXPECT_EQ(game(), before);
}

TEST_F(Restore, ABackupFolderThatIsNotWholeIsRefusedAndNothingChanges) {
  const std::string no_log = std::string("trovutil: TrovBackup/") + kStamp +
                             " holds no Trov.Log, which every backup holds, so it is no backup of "
                             "this program's; nothing was restored";
  // Index entries and text are matched by slot number, so either mail file is meaningless without
  // the other.
  auto unpaired = [](const char* held, const char* lost) {
    return std::string("trovutil: TrovBackup/") + kStamp + " holds " + held + " without " + lost +
           ", which go together, so it is not whole; nothing was restored";
  };
  struct Case {
    const char* what;
    std::function<void(const fs::path& backup)> damage;
    std::string message;
  };
  // Except in the empty case, the manifest still names the file taken away. The one note expected
  // is nevertheless about the folder as a whole, so that check has to come before the one on the
  // manifest's names.
  const std::vector<Case> cases = {
      {"no Trov.Log", [](const fs::path& b) { fs::remove(b / "Trov.Log"); }, no_log},
      {"empty",
       [](const fs::path& b) {
         for (const auto& entry : fs::directory_iterator(b)) fs::remove_all(entry.path());
       },
       no_log},
      {"no MailCntl.dat", [](const fs::path& b) { fs::remove(b / "MailCntl.dat"); },
       unpaired("Mail.dat", "MailCntl.dat")},
      {"no Mail.dat", [](const fs::path& b) { fs::remove(b / "Mail.dat"); },
       unpaired("MailCntl.dat", "Mail.dat")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PurgedGame g;
    c.damage(g.backup);
    FileTree before = TreeOf(g.tm.dir.path());
    g.tm.notices.notes.clear();
    EXPECT_EQ(RestoreBackup(g.tm.cx, kStamp), 1);
    EXPECT_EQ(TreeOf(g.tm.dir.path()), before);
    const std::vector<std::string>& lines = g.tm.notices.notes;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], c.message);
  }
}

TEST_F(Restore, CopiesAStoppedRunLeftGoAndTheRestoredFilesKeepTheRightsOfThoseTheyReplace) {
  PurgedGame g;
  // The shape that gets cleared is a file's name, a dozen letters or digits, then .trovutil-copy.
  // One is put in each folder, since copies are staged beside the file they will replace.
  g.tm.WriteFile("Trov.Log.Ab3dEf6hIj9L.trovutil-copy", "left by a kill");
  g.tm.WriteFile("TrovData/Game1.dat.zzzzzzzzzzzz.trovutil-copy", "left by a kill");
  g.tm.WriteFile("Trov.Log.trovutil-restore", "left by an older version");
  ::chmod((g.tm.dir / "Trov.Log").c_str(), 0640);
  ::chmod((g.backup / "Trov.Log").c_str(), 0666);
  // The two logs have different rights, so the result tells whose were taken: 0640 from the file
  // in the game, not 0666 from the backup.
  Transcript(g.tm, [&] { EXPECT_EQ(RestoreBackup(g.tm.cx, kStamp), 0); });
  EXPECT_FALSE(g.tm.HasFile("Trov.Log.Ab3dEf6hIj9L.trovutil-copy"));
  EXPECT_FALSE(g.tm.HasFile("TrovData/Game1.dat.zzzzzzzzzzzz.trovutil-copy"));
  EXPECT_TRUE(g.tm.HasFile("Trov.Log.trovutil-restore"));  // not of a shape this version makes
  EXPECT_EQ(g.tm.ReadFile("Trov.Log"), BytesOf(g.backup / "Trov.Log"));
  struct stat st {};
  ASSERT_EQ(::stat((g.tm.dir / "Trov.Log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A failure at any file call of a restore leaves every file restored or as it
// was, no work file behind, and, once anything has changed, the state before
// the restore complete in its backup.
// From the purge's own backup and from a whole one without a manifest.
class RestoreSweep : public testing::TestWithParam<bool> {};

TEST_P(RestoreSweep, AFailureAtAnyFileCallLeavesEachFileRestoredOrAsItWasAndARetryFinishesIt) {
  const bool whole = GetParam();
  const std::string stamp = whole ? "20261222-120000" : "20261223-120000";
  // before_purge is what a finished restore must yield, before_restore what an untouched game
  // looks like. The whole backup is written ahead of the purge, while the game still has all four
  // players.
  auto prepare = [&](TestMachine& tm, FileTree& before_purge, FileTree& before_restore) {
    WriteGame(tm, kGame, kLetters);
    before_purge = GameTree(tm);
    if (whole) WriteWholeBackupByHand(tm, stamp);
    Purge(tm);
    before_restore = GameTree(tm);
    tm.clock.Set("12-24-2026", 9 * 3600);
  };
  size_t calls = 0;
  {
    FaultHost host;
    TestMachine tm(host);
    FileTree a, b;
    prepare(tm, a, b);
    // Zero names no call, so nothing fails in this run; its number of calls sets the range of k
    // below.
    host.Arm(0, 0, FaultKind::kOnce);  // counts the restore's calls alone
    Transcript(tm, [&] { RestoreBackup(tm.cx, stamp); });
    calls = host.calls().size();
    ASSERT_TRUE(GameTree(tm) == a);
  }
  int injected = 0, half_restored = 0;
  // k counts from 1. Each call fails once by itself and once with all later calls failing too,
  // when the restore cannot clean up after itself. Every fault gets a fresh machine.
  for (size_t k = 1; k <= calls; ++k) {
    for (FaultKind kind : {FaultKind::kOnce, FaultKind::kFromThenOn}) {
      FaultHost host;
      TestMachine tm(host);
      FileTree restored, as_was;
      prepare(tm, restored, as_was);
      host.Arm(static_cast<int>(k), EIO, kind);
      // The lambda drops the result of RestoreBackup, so a nonzero code has to come from a thrown
      // failure.
      int code = FailureCode([&] { Transcript(tm, [&] { RestoreBackup(tm.cx, stamp); }); });
      ++injected;
      std::string where = "call " + std::to_string(k) + " (" + HostCallName(host.calls()[k - 1]) +
                          ")" + (kind == FaultKind::kOnce ? " once" : " from then on");
      EXPECT_NE(code, 0) << where;
      FileTree now = GameTree(tm);
      bool changed = false;
      std::set<std::string> names;
      for (const FileTree* t : {&restored, &as_was, &now}) {
        for (const auto& [name, bytes] : *t) names.insert(name);
      }
      for (const std::string& name : names) {
        auto state = [&](const FileTree& t) {
          auto it = t.find(name);
          return it == t.end() ? std::string("<none>") : it->second;
        };
        // The marker of a restore stopped among its renames, which the run
        // again below must clear.
        if (name == "TROVUTIL.RST") continue;
        bool leftover = name.find(".trovutil-") != std::string::npos;
        if (leftover) {
          // Only a disk that refuses everything can keep a work file from going.
          EXPECT_EQ(kind, FaultKind::kFromThenOn) << where << ": " << name << " left behind";
          continue;
        }
        std::string s = state(now);
        EXPECT_TRUE(s == state(restored) || s == state(as_was)) << where << ": " << name;
        // The marker and the work files were skipped above, so this turns true only when a file of
        // the game itself differs from its state before the restore.
        changed = changed || s != state(as_was);
      }
      HostCall call = host.calls()[k - 1];
      if (call == HostCall::kRead || call == HostCall::kWrite) {
        // Everything is copied beside its place before the first file changes.
        EXPECT_FALSE(changed) << where;
      }
      if (changed) {
        std::vector<std::string> stamps = BackupStamps(tm);
        ASSERT_NE(std::find(stamps.begin(), stamps.end(), "20261224-090000"), stamps.end())
            << where;
        // This backup must be whole: it has to hold even Game1.dat, which a restore from the
        // purge's backup does not touch. Configuration, levels and folder marks are not player
        // files and are passed over.
        FileTree undo = BackupTree(tm, "20261224-090000");
        for (const auto& [name, bytes] : as_was) {
          if (bytes == kFolderMark || name == "Trov.CFG" || name.rfind("TrovData/Trov", 0) == 0)
            continue;
          EXPECT_EQ(undo.count(name) ? undo.at(name) : "<none>", bytes) << where << ": " << name;
        }
      }
      // Run again on a disk that works, the restore finishes what it began.
      host.Arm(0, 0, FaultKind::kOnce);
      // The stopped run may have left files open, which would get in the way of the next one.
      tm.files.CloseAll();
      if (fs::exists(tm.dir / "TROVUTIL.RST")) {
        // Half restored: nothing else that writes may take it for a game.
        ++half_restored;
        FileTree half = GameTree(tm);
        // RunUnattendedPurge is called directly because Purge() asserts a result of 0. With the
        // marker present it has to fail with 75, for the game may be a mixture of two states.
        tm.cx.state.AutoMode = 1;
        EXPECT_EQ(FailureCode([&] { Transcript(tm, [&] { RunUnattendedPurge(tm.cx); }); }), 75)
            << where;
        tm.files.CloseAll();
        EXPECT_TRUE(GameTree(tm) == half) << where << ": the purge changed a half-restored game";
      }
      int again = -1;
      Transcript(tm, [&] { again = RestoreBackup(tm.cx, stamp); });
      EXPECT_EQ(again, 0) << where << ", then run again";
      // Equality also demands that the marker and any leftover copies are gone, since GameTree
      // would show them.
      EXPECT_TRUE(GameTree(tm) == restored) << where << ", then run again";
    }
  }
  // Two faults go to each call, so passing takes at least 11 calls. A restore that went round the
  // host would be caught here.
  EXPECT_GT(injected, 20);
  EXPECT_GT(half_restored, 0) << "no stop fell among the renames";
  std::cout << "[ sweep    ] restore" << (whole ? " of a whole backup: " : ": ") << calls
            << " calls, " << injected << " faults injected, " << half_restored
            << " left it half restored\n";
}

// Bool() supplies false and true, and the lambda turns them into readable endings for the test
// names.
INSTANTIATE_TEST_SUITE_P(Backups, RestoreSweep, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& backup) {
                           return backup.param ? "WholeWithoutManifest" : "WhatThePurgeChanged";
                         });

}  // namespace
}  // namespace trov

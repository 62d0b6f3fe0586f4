/*
 * Checks which players a purge removes, what it prints and what it leaves on disk, by running it
 * over small game directories under a test clock that starts at noon on 12-23-2026. The order of
 * the records in the log matters throughout, because the player in record n owns the memory file
 * TrovData/Game<n>. With AutoMode set to 1 a run goes unattended; otherwise the idle limit is
 * typed at the keyboard first. The rules are tested alone through JudgePlayer and then inside
 * whole runs. The last tests cover the backup, which has to be complete before the first deletion.
 */
#include "maintenance/purge_users.h"

#include "maintenance/purge_backup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/day_number.h"
#include "data/mail_files.h"
#include "data/user_record.h"
#include "platform/plain_output.h"
#include "shell/sysop_sign_on.h"
#include "support/failure_code.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::FailureCode;
using test::TestMachine;

// Test clock: 12-23-2026. Days before it, counted without leap days.
constexpr char k9DaysAgo[] = "12-14-2026";
constexpr char k10DaysAgo[] = "12-13-2026";
// November has 30 days, so 23 days in December and 7 in November make exactly 30.
constexpr char k30DaysAgo[] = "11-23-2026";
constexpr char k31DaysAgo[] = "11-22-2026";

// The seventh and eighth lines, 7 and 500, are the start level and turns a day that Visitor is
// built to match; changing them here changes who counts as visiting in the whole runs.
const char kConfig[] =
    "Trov\r\n1\r\n300\r\n60\r\n1\r\nSysop\r\n7\r\n500\r\n1\r\n08:00\r\n22:00\r\n1\r\n0\r\n0\r\n"
    "9600\r\n";

// Level, points, cash and moves are all away from a visitor's values, so only the idle limit can
// remove this player.
UserRecord Player(std::string name, std::string last_date) {
  UserRecord r = NewUserRecord();
  r.UserName = name;
  r.LastDate = last_date;
  r.LastTime = "10:00:00";
  r.Level = 3;
  r.Points = 50;
  r.Cash = 4000;
  r.MovesLeft = 100;
  return r;
}

// Visiting at the test's start level 7 and 500 turns a day.
UserRecord Visitor(std::string name, std::string last_date) {
  // Starts from Player and then puts every visiting condition exactly on its edge, so a test can
  // break one of them with a single change.
  UserRecord r = Player(std::move(name), std::move(last_date));
  r.Level = 7;
  r.Points = 0;
  r.Cash = 1000;
  r.MovesLeft = 500;
  return r;
}

// Records are joined without separators, so the position in the vector, counted from 1, is the
// player's record number.
std::string Log(const std::vector<UserRecord>& players) {
  std::string bytes;
  for (const UserRecord& p : players) bytes += EncodeUserRecord(p);
  return bytes;
}

// Runs the purge with the report captured as the plain lines it would print
// without a terminal.
std::vector<std::string> RunPurge(TestMachine& tm) {
  // The report goes through a temporary file because the transcript writes to a FILE; the inner
  // scope ends the transcript before that file is rewound and closed.
  std::FILE* out = std::tmpfile();
  {
    PlainTranscript transcript(tm.screen, out);
    tm.screen.SetObserver(&transcript);
    PurgeUsers(tm.cx);
    // Flushed while still observing, so that the last row printed also reaches the file.
    transcript.Flush();
    tm.screen.SetObserver(nullptr);
  }
  std::rewind(out);
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) text.append(buffer, n);
  std::fclose(out);
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Gives one entry per whole 115-byte record, the status and then the name up to its first space,
// as in "0 Gone". Freed records are listed too, which shows that the purge marks a record and
// leaves its place in the log.
std::vector<std::string> StatusOfEachRecord(TestMachine& tm) {
  std::string log = tm.ReadFile("Trov.Log");
  std::vector<std::string> result;
  for (size_t at = 0; at + 115 <= log.size(); at += 115) {
    UserRecord r = DecodeUserRecord(log.substr(at, 115));
    result.push_back(std::to_string(r.Status) + " " + r.UserName.substr(0, r.UserName.find(' ')));
  }
  return result;
}

TEST(PurgeRules, EachBoundaryOfTheInactiveAndVisitingRules) {
  // Idle limit 30, start level 7, 500 turns a day, and today as a day number.
  PurgeRules rules{30, 7, 500, DayNumber("12-23-2026")};
  struct Case {
    const char* what;
    UserRecord player;
    PurgeVerdict expected;
  };
  // Each of the next four misses visiting by the smallest step: cash 1001 against 1000, points 1
  // against 0, moves 499 against 500, level 8 against 7. The three after them lie beyond the edge
  // on the other side and must still count as visiting.
  UserRecord rich = Visitor("v", k10DaysAgo);
  rich.Cash = 1001;
  UserRecord scorer = Visitor("v", k10DaysAgo);
  scorer.Points = 1;
  UserRecord idle_hands = Visitor("v", k10DaysAgo);
  idle_hands.MovesLeft = 499;
  UserRecord deeper = Visitor("v", k10DaysAgo);
  deeper.Level = 8;
  UserRecord negative = Visitor("v", k10DaysAgo);
  negative.Points = -5;
  UserRecord poor = Visitor("v", k10DaysAgo);
  poor.Cash = -20;
  UserRecord spare_moves = Visitor("v", k10DaysAgo);
  spare_moves.MovesLeft = 900;
  UserRecord future = Player("f", "01-24-2027");  // 31 days after today
  // The idle limit is strict, so 30 days stay and 31 go, while visiting already applies at 10
  // days. A visitor idle for 31 days meets both rules, and the inactive verdict wins.
  const Case cases[] = {
      {"30 days at limit 30", Player("p", k30DaysAgo), PurgeVerdict::kKeep},
      {"31 days at limit 30", Player("p", k31DaysAgo), PurgeVerdict::kInactive},
      {"visiting, every condition just met", Visitor("v", k10DaysAgo), PurgeVerdict::kVisiting},
      {"visiting but 9 days", Visitor("v", k9DaysAgo), PurgeVerdict::kKeep},
      {"cash 1001", rich, PurgeVerdict::kKeep},
      {"points 1", scorer, PurgeVerdict::kKeep},
      {"moves 499", idle_hands, PurgeVerdict::kKeep},
      {"level 8", deeper, PurgeVerdict::kKeep},
      {"negative points", negative, PurgeVerdict::kVisiting},
      {"negative cash", poor, PurgeVerdict::kVisiting},
      {"more moves than a day's", spare_moves, PurgeVerdict::kVisiting},
      {"a visitor idle 31 days is inactive", Visitor("v", k31DaysAgo), PurgeVerdict::kInactive},
      {"a last visit after today is never idle", future, PurgeVerdict::kKeep},
  };
  for (const Case& c : cases) {
    float days = -1;
    EXPECT_EQ(JudgePlayer(c.player, rules, &days), c.expected) << c.what;
  }
}

TEST(PurgeUsers, UnattendedRunReportsAndDeletesTheIdleAndTheVisitingPlayers) {
  TestMachine tm;
  std::filesystem::create_directory(tm.dir / "TrovData");
  tm.cx.state.AutoMode = 1;
  tm.WriteFile("Trov.CFG", kConfig);
  // As idle as Gone but already free, so it must be neither counted nor reported: five records
  // hold four users.
  UserRecord free_slot = Player("Freed", k31DaysAgo);
  free_slot.Status = 0;
  tm.WriteFile("Trov.Log", Log({Player("Stays", k30DaysAgo), Player("Gone", k31DaysAgo), free_slot,
                                Visitor("Visitor", k10DaysAgo), Visitor("Early", k9DaysAgo)}));
  // Gone is record 2 and Stays is record 1, so of these two files only Game2.dat may go.
  tm.WriteFile("TrovData/Game2.dat", std::string(80 * 42, ' '));
  tm.WriteFile("TrovData/Game1.dat", std::string(80 * 42, ' '));
  tm.WriteFile("Patch1.dat", "x");
  tm.WriteFile("Junk.dat", "x");
  tm.WriteFile("Junk1.tmp", "x");
  tm.WriteFile("Keep.txt", "x");

  std::vector<std::string> report = RunPurge(tm);

  const std::vector<std::string> expected = {
      "",
      "  => Trov Utility ... Automatic Clean Up Executing <=",
      "",
      "  4 Users in 5 Records",
      "",
      "  Deleting Inactive User ... Gone ... after 31",
      "  Deleting Visiting User ... Visitor ... after 10",
      "",
      "  2 Users Left in 5 Records",
      "",
      "  Starting User Log/Mail Record Compression",
      "",
      "  Compress Mail File(s)",
      "",
      "  Starting DOS Delete of Trash .. Patch*.dat & Junk*.*",
      "",
      "",
      "  => Trov Automatic Clean Up Utility Finished <=",
      "",
  };
  // The whole report is compared, blank lines included. Two of the four users go, yet the record
  // count stays at 5 because freed records remain in the log.
  EXPECT_EQ(report, expected);
  EXPECT_EQ(StatusOfEachRecord(tm),
            (std::vector<std::string>{"1 Stays", "0 Gone", "0 Freed", "0 Visitor", "1 Early"}));
  EXPECT_FALSE(tm.HasFile("TrovData/Game2.dat"));
  EXPECT_TRUE(tm.HasFile("TrovData/Game1.dat"));
  EXPECT_FALSE(tm.HasFile("Patch1.dat"));
  EXPECT_FALSE(tm.HasFile("Junk.dat"));
  EXPECT_FALSE(tm.HasFile("Junk1.tmp"));
  EXPECT_TRUE(tm.HasFile("Keep.txt"));
  // The run itself switches unattended mode off again when it is done.
  EXPECT_EQ(tm.cx.state.AutoMode, 0);
  // Two seconds after each deletion, two before the compression, five at the end.
  EXPECT_NEAR(tm.clock.slept_seconds(), 2 + 2 + 2 + 5, 0.2);
  EXPECT_FALSE(tm.files.IsOpen(1));
}

TEST(PurgeUsers, AskedLimitBelowOneReturnsAtOnceWithNothingChanged) {
  TestMachine tm;
  std::filesystem::create_directory(tm.dir / "TrovData");
  tm.WriteFile("Trov.CFG", kConfig);
  // This player is past the 30 days the other tests use, so an unchanged log shows that the answer
  // 0 stopped the run and was not taken as a limit of no days.
  std::string log = Log({Player("Gone", k31DaysAgo)});
  tm.WriteFile("Trov.Log", log);
  tm.keyboard.Type("0\r");
  PurgeUsers(tm.cx);
  EXPECT_EQ(tm.ReadFile("Trov.Log"), log);
  EXPECT_EQ(tm.cx.state.AutoMode, 0);
  // The prompt rows are compared up to the typed answer, which is echoed after the question mark.
  EXPECT_EQ(tm.screen.RowText(2).substr(0, 60),
            "  Delete Users that have not called in a certain # of days. ");
  EXPECT_EQ(tm.screen.RowText(3).substr(0, 27), "    Input 0 to simply quit ");
  EXPECT_EQ(tm.screen.RowText(4).substr(0, 40), "    Idle days before deletion is => ? 0 ");
}

TEST(PurgeUsers, AskedLimitIsUsedAndTheZapAsksNothing) {
  TestMachine tm;
  std::filesystem::create_directory(tm.dir / "TrovData");
  tm.WriteFile("Trov.CFG", kConfig);
  // With a limit of 9, the player idle for 9 days stays and the one idle for 10 goes. Neither is
  // at the start level, so the visiting rule plays no part.
  tm.WriteFile("Trov.Log", Log({Player("Stays", k9DaysAgo), Player("Gone", k10DaysAgo)}));
  tm.keyboard.Type("9\r");
  PurgeUsers(tm.cx);
  EXPECT_EQ(StatusOfEachRecord(tm), (std::vector<std::string>{"1 Stays", "0 Gone"}));
  EXPECT_EQ(tm.cx.state.AutoMode, 0);
  // Only the limit was typed, so the deletion had no answer to read, and nothing is left over.
  EXPECT_EQ(tm.keyboard.pending(), 0u);
}

TEST(PurgeUsers, TheLastPlayerGoneTakesTheLogAndEveryDataFileWithIt) {
  TestMachine tm;
  std::filesystem::create_directory(tm.dir / "TrovData");
  tm.keyboard.Type("30\r");  // from the menu: unattended, the run would refuse
  tm.WriteFile("Trov.CFG", kConfig);
  tm.WriteFile("Trov.Log", Log({Player("Gone", k31DaysAgo)}));
  tm.WriteFile("MailCntl.dat", std::string(118, '\0'));
  tm.WriteFile("Mail.dat", std::string(57 * 7, ' '));
  tm.WriteFile("Other.DAT", "x");
  tm.WriteFile("TrovData/Game1.dat", "x");
  // There is no record 7, and the extension is in capitals: the clearing goes by the file's name
  // in either case, not by the players in the log.
  tm.WriteFile("TrovData/Game7.DAT", "x");
  tm.WriteFile("TrovData/Trov1.DAT", "level");
  tm.WriteFile("Trov.CFG.bak", "x");
  std::vector<std::string> report = RunPurge(tm);
  EXPECT_NE(
      std::find(report.begin(), report.end(), "  No Users Left .... Killing all User Data Files"),
      report.end());
  for (const char* gone : {"Trov.Log", "MailCntl.dat", "Mail.dat", "Other.DAT",
                           "TrovData/Game1.dat", "TrovData/Game7.DAT"}) {
    EXPECT_FALSE(tm.HasFile(gone)) << gone;
  }
  // The level file shares the folder and extension of the memory files but must survive, and the
  // .bak file shows that a name has to end in .dat to be taken.
  for (const char* kept : {"Trov.CFG", "TrovData/Trov1.DAT", "Trov.CFG.bak"}) {
    EXPECT_TRUE(tm.HasFile(kept)) << kept;
  }
  // The next interactive start makes a new log with the sysop as record 1.
  SysopSignOn(tm.cx);
  EXPECT_EQ(tm.cx.state.SysopNumber, 1);
  EXPECT_EQ(tm.ReadFile("Trov.Log").size(), 115u);
}

TEST(PurgeUsers, ALogWithNoPlayerIsClearedBeforeTheConfigurationIsRead) {
  TestMachine tm;
  std::filesystem::create_directory(tm.dir / "TrovData");
  tm.cx.state.AutoMode = 1;
  UserRecord freed = Player("Freed", k9DaysAgo);
  freed.Status = 0;
  // Without a configuration a run that reads it fails with 53, so getting through at all proves
  // that the check for players comes first.
  tm.WriteFile("Trov.Log", Log({freed}));  // and no Trov.CFG at all
  tm.WriteFile("Mail.dat", "x");
  std::vector<std::string> report = RunPurge(tm);
  // Guards the index below; the fourth line is where the count of users stands in an ordinary run.
  ASSERT_GE(report.size(), 4u);
  EXPECT_EQ(report[3], "  No Users Found .... Killing all User Data Files");
  EXPECT_FALSE(tm.HasFile("Trov.Log"));
  EXPECT_FALSE(tm.HasFile("Mail.dat"));
}

TEST(PurgeUsers, MissingLogGivesTheNoticeAndStillClearsTheWorkFiles) {
  TestMachine tm;
  std::filesystem::create_directory(tm.dir / "TrovData");
  tm.cx.state.AutoMode = 1;
  tm.WriteFile("Junk.dat", "x");
  PurgeUsers(tm.cx);
  EXPECT_FALSE(tm.HasFile("Junk.dat"));
  EXPECT_FALSE(tm.HasFile("Trov.Log"));
  // With no log there is no player to delete, so no backup is made either.
  EXPECT_FALSE(tm.HasFile(kBackupFolder));
}

TEST(PurgeUsers, FourHundredByteLogCountsItsRecordsAsAQuotient) {
  TestMachine tm;
  std::filesystem::create_directory(tm.dir / "TrovData");
  tm.cx.state.AutoMode = 1;
  tm.WriteFile("Trov.CFG", kConfig);
  std::string log = Log({Player("A", k9DaysAgo), Player("B", k9DaysAgo), Player("C", k9DaysAgo)});
  // Three records take 345 bytes and these 55 make 400; 400 / 115 gives the 3.478261 expected
  // below. The incomplete tail adds to the quotient but not to the users.
  log += std::string(55, ' ');
  tm.WriteFile("Trov.Log", log);
  std::vector<std::string> report = RunPurge(tm);
  ASSERT_GE(report.size(), 4u);
  EXPECT_EQ(report[3], "  3 Users in 3.478261 Records");
}

TEST(PurgeUsers, MissingOrShortConfigurationFailsBeforeAnyPlayerIsDeleted) {
  // The empty string means that no file is written at all; the other has seven lines, too few for
  // the reader.
  for (const char* config : {"", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n"}) {
    TestMachine tm;
    std::filesystem::create_directory(tm.dir / "TrovData");
    tm.cx.state.AutoMode = 1;
    if (*config) tm.WriteFile("Trov.CFG", config);
    std::string log = Log({Player("Gone", k31DaysAgo)});
    tm.WriteFile("Trov.Log", log);
    int code = FailureCode([&] { PurgeUsers(tm.cx); });
    // 53 is file not found and 62 is input past the end of the file.
    EXPECT_EQ(code, *config ? 62 : 53);
    EXPECT_EQ(tm.ReadFile("Trov.Log"), log);
  }
}

TEST(PurgeBackup, FilesAreCopiedBeforeTheFirstDeletion) {
  TestMachine tm;
  std::filesystem::create_directory(tm.dir / "TrovData");
  tm.cx.state.AutoMode = 1;
  tm.WriteFile("Trov.CFG", kConfig);
  std::string log = Log({Player("Stays", k9DaysAgo), Player("Gone", k31DaysAgo)});
  tm.WriteFile("Trov.Log", log);
  tm.WriteFile("MailCntl.dat", std::string(118, '\0'));
  tm.WriteFile("Mail.dat", std::string(57 * 7, 'm'));
  tm.WriteFile("TrovData/Game2.dat", "memory of Gone");
  tm.WriteFile("TrovData/Trov1.DAT", "a level");
  PurgeUsers(tm.cx);
  // The folder is named from the clock's date and time, here noon on 12-23-2026.
  const std::string folder = "TrovBackup/20261223-120000/";
  // The copy still holds Gone as a player in use, so it was taken before his record was freed.
  EXPECT_EQ(tm.ReadFile(folder + "Trov.Log"), log);
  EXPECT_EQ(tm.ReadFile(folder + "Mail.dat"), std::string(57 * 7, 'm'));
  EXPECT_EQ(tm.ReadFile(folder + "MailCntl.dat"), std::string(118, '\0'));
  EXPECT_EQ(tm.ReadFile(folder + "TrovData/Game2.dat"), "memory of Gone");
  // Level files are not touched by a purge and are left out of its backup.
  EXPECT_FALSE(tm.HasFile(folder + "TrovData/Trov1.DAT"));
  EXPECT_FALSE(tm.HasFile("TrovData/Game2.dat"));
}

TEST(PurgeBackup, APurgeThatDeletesNobodyMakesNone) {
  TestMachine tm;
  std::filesystem::create_directory(tm.dir / "TrovData");
  tm.cx.state.AutoMode = 1;
  tm.WriteFile("Trov.CFG", kConfig);
  // At 9 days nobody is due, and the backup depends on someone being due, not on the purge being
  // run.
  tm.WriteFile("Trov.Log", Log({Player("Stays", k9DaysAgo)}));
  PurgeUsers(tm.cx);
  EXPECT_FALSE(tm.HasFile("TrovBackup"));
}

TEST(PurgeBackup, OnlyTheSevenNewestAreKept) {
  TestMachine tm;
  std::filesystem::create_directory(tm.dir / "TrovData");
  tm.cx.state.AutoMode = 1;
  tm.WriteFile("Trov.CFG", kConfig);
  tm.WriteFile("Trov.Log", Log({Player("Stays", k9DaysAgo), Player("Gone", k31DaysAgo)}));
  // Eight older backups, from the 10th to the 17th, and the new one make nine, so the two oldest,
  // the 10th and the 11th, have to go.
  for (int day = 10; day <= 17; ++day) {
    tm.WriteFile("TrovBackup/202612" + std::to_string(day) + "-030000/Trov.Log", "old");
  }
  // Not a backup, so it must neither be removed nor use up one of the seven places.
  tm.WriteFile("TrovBackup/notes.txt", "the sysop's own");
  PurgeUsers(tm.cx);
  std::set<std::string> folders;
  for (const auto& entry : std::filesystem::directory_iterator(tm.dir / "TrovBackup")) {
    folders.insert(entry.path().filename().string());
  }
  EXPECT_EQ(folders, (std::set<std::string>{"20261212-030000", "20261213-030000", "20261214-030000",
                                            "20261215-030000", "20261216-030000", "20261217-030000",
                                            "20261223-120000", "notes.txt"}));
}

TEST(PurgeBackup, ABackupThatCannotBeWrittenStopsThePurgeBeforeAnyDeletion) {
  TestMachine tm;
  std::filesystem::create_directory(tm.dir / "TrovData");
  tm.cx.state.AutoMode = 1;
  tm.WriteFile("Trov.CFG", kConfig);
  std::string log = Log({Player("Stays", k9DaysAgo), Player("Gone", k31DaysAgo)});
  tm.WriteFile("Trov.Log", log);
  tm.WriteFile("TrovData/Game2.dat", "memory");
  // A plain file under the folder's name makes it impossible to create the backup inside it.
  tm.WriteFile("TrovBackup", "a file where the folder should be");
  EXPECT_NE(FailureCode([&] { PurgeUsers(tm.cx); }), 0);
  // Gone was due and his memory file is number 2, so both being unchanged shows that the failure
  // came before the deletions.
  EXPECT_EQ(tm.ReadFile("Trov.Log"), log);
  EXPECT_TRUE(tm.HasFile("TrovData/Game2.dat"));
}

}  // namespace
}  // namespace trov

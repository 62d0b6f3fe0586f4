/*
 * Tests the sending of a letter to one player or to all, from the typed keys to the bytes left on
 * disk. Each test puts a user log and sometimes older mail on a TestMachine, queues the keys and
 * then calls the sender, which reads them as it runs. Files are compared whole, so a byte changed
 * outside the intended record fails too. The files line up by slot: index entry k takes 118 bytes
 * and owns seven 57-byte lines of text, while a player's number gives the place of a 115-byte log
 * record.
 */
#include "mail/send_mail.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/stepped_keyboard.h"
#include "data/user_log.h"
#include "mail/hand_made_mail.h"
#include "platform/cp437.h"
#include "support/expected_screen.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::EntryBytes;
using test::IndexEntry;
using test::InSlot;
using test::LinesBytes;
using test::Padded;
using test::RandomBytes;
using test::ScreenMatchesText;
using test::ScreenText;
using test::TestMachine;
using test::UserBytes;
using test::WithMailWaiting;

// Players 1 (the sysop), 2 (deleted) and 3, none with mail waiting.
struct ThreeRecordLog {
  // The first argument is the record's status: 1 is an active player, 0 a deleted one that still
  // keeps its place. Joined, the records start at bytes 0, 115 and 230, so position alone gives
  // the player number.
  std::string sysop = UserBytes(1, "SYSOP", 0, 11);
  std::string deleted = UserBytes(0, "Old Timer", 0, 12);
  std::string gandalf = UserBytes(1, "Gandalf", 0, 13);
  std::string Bytes() const { return sysop + deleted + gandalf; }
};

// from_user is 1 to match the SysopNumber the tests set. to_name holds the group's name, so only
// to_user tells one copy from the next.
IndexEntry ToAll(int to_user, std::string topic) {
  return {.from_user = 1,
          .to_user = to_user,
          .from_name = "SYSOP",
          .to_name = "All Lost Trov Players!",
          .topic = std::move(topic)};
}

TEST(SendMailToAll, OneCopyPerActivePlayerInUserOrder) {
  TestMachine tm;
  tm.cx.state.SysopNumber = 1;
  ThreeRecordLog log;
  tm.WriteFile("Trov.Log", log.Bytes());
  tm.keyboard.Type("  Hello  \r");  // stored trimmed
  tm.keyboard.Type("Line one\r");
  // /MAIL ends the letter in the middle of a line, and what stands before it is kept, blank
  // included: "Bye ".
  tm.keyboard.Type("Bye /MAIL\r");
  SendMailToAll(tm.cx);

  // Deleted player 2 gets no copy and leaves no gap: player 3's letter is in slot 2.
  EXPECT_EQ(tm.ReadFile("MailCntl.dat"),
            EntryBytes(InSlot(1, ToAll(1, "Hello"))) + EntryBytes(InSlot(2, ToAll(3, "Hello"))));
  std::string lines = LinesBytes({"Line one", "Bye "});
  EXPECT_EQ(tm.ReadFile("Mail.dat"), lines + lines);
  EXPECT_EQ(tm.ReadFile("Trov.Log"),
            WithMailWaiting(log.sysop, 1) + log.deleted + WithMailWaiting(log.gandalf, 1));
  EXPECT_EQ(tm.files.FreeFile(), 1);
}

TEST(SendMailToAll, EachCopyTakesTheLowestFreeSlotThenAppends) {
  TestMachine tm;
  tm.cx.state.SysopNumber = 1;
  ThreeRecordLog log;
  tm.WriteFile("Trov.Log", log.Bytes());
  // Slot 1 free, slot 2 holding a letter.
  std::string free_slot = EntryBytes(InSlot(1, {.in_use = 0, .to_name = "x", .topic = "Old"}));
  std::string kept = EntryBytes(InSlot(2, {.from_user = 3, .to_name = "SYSOP", .topic = "Kept"}));
  // Two slots of 7 * 57 = 399 bytes. Random bytes make any shift or overwriting of slot 2 show.
  std::string text = RandomBytes(14 * 57, 5);
  tm.WriteFile("MailCntl.dat", free_slot + kept);
  tm.WriteFile("Mail.dat", text);
  tm.keyboard.Type("News\r/M\r");
  SendMailToAll(tm.cx);

  // Player 1's copy takes free slot 1. Slot 2 is in use, so player 3's copy goes into a new slot 3
  // at the end.
  EXPECT_EQ(tm.ReadFile("MailCntl.dat"), EntryBytes(InSlot(1, ToAll(1, "News"))) + kept +
                                             EntryBytes(InSlot(3, ToAll(3, "News"))));
  std::string lines = LinesBytes({" "});
  EXPECT_EQ(tm.ReadFile("Mail.dat"), lines + text.substr(7 * 57) + lines);
}

// The game, while the letters are being written, rewrites a player's record
// that the sender's walk over the log has already passed.
class GameWritesARecordMidway : public PosixFiles {
 public:
  std::string log_path;
  std::string record;  // written over record 3
  // The first write through this host sets off the game's write, so log_path and record must be
  // filled in before the sender runs. The game uses a descriptor of its own, and record 3 starts
  // at 2 * 115 = 230.
  ssize_t WriteAt(int fd, const void* buffer, size_t size, off_t offset) override {
    if (!done_) {
      done_ = true;
      int game = ::open(log_path.c_str(), O_WRONLY);
      EXPECT_EQ(::pwrite(game, record.data(), record.size(), 2 * 115), 115);
      ::close(game);
    }
    return PosixFiles::WriteAt(fd, buffer, size, offset);
  }

 private:
  bool done_ = false;
};

TEST(SendMailToAll, AFlagIsSetOnTheRecordAsTheGameLeftIt) {
  GameWritesARecordMidway host;
  TestMachine tm(host);
  tm.cx.state.SysopNumber = 1;
  ThreeRecordLog log;
  tm.WriteFile("Trov.Log", log.Bytes());
  host.log_path = (tm.dir / "Trov.Log").string();
  host.record = UserBytes(1, "Gandalf the White", 0, 77);
  tm.keyboard.Type("News\r/M\r");
  SendMailToAll(tm.cx);
  // Raising the flag on a copy kept from the walk would bring the old "Gandalf" record back, so
  // the sender has to read the record again first.
  EXPECT_EQ(tm.ReadFile("Trov.Log"),
            WithMailWaiting(log.sysop, 1) + log.deleted + WithMailWaiting(host.record, 1));
}

TEST(SendMailToUser, UsesTheFreeSlotAndTheNameWithItsBlanks) {
  TestMachine tm;
  tm.cx.state.SysopNumber = 4;
  // The letters are Bilbo's, whose flag is up.
  std::string log = UserBytes(1, "Bilbo", 1, 1) + UserBytes(1, "Frodo", 0, 2) +
                    UserBytes(1, "Sam", 1, 3) + UserBytes(1, "SYSOP", 0, 4);
  tm.WriteFile("Trov.Log", log);
  std::string index;
  for (int k = 1; k <= 4; ++k) {
    IndexEntry e{
        .in_use = k == 2 ? 0 : 1, .to_name = "SYSOP", .topic = "Letter " + std::to_string(k)};
    index += EntryBytes(InSlot(k, e));
  }
  std::string text = RandomBytes(28 * 57, 9);
  tm.WriteFile("MailCntl.dat", index);
  tm.WriteFile("Mail.dat", text);

  int log_file = OpenUserLog(tm.files);
  tm.keyboard.Type("Ring\rIt is safe.\r/M\r");
  SendMailToUser(tm.cx, log_file, 2);
  EXPECT_TRUE(tm.files.IsOpen(log_file));  // the caller's
  tm.files.Close(log_file);

  // The blanks that pad the name in the log go into the index with it.
  IndexEntry reply{.from_user = 4,
                   .to_user = 2,
                   .from_name = "SYSOP",
                   .to_name = "Frodo                          ",
                   .topic = "Ring"};
  // Slot 2 covers bytes 118 to 235 of the index and, below, bytes 399 to 797 of the text.
  EXPECT_EQ(tm.ReadFile("MailCntl.dat"),
            index.substr(0, 118) + EntryBytes(InSlot(2, reply)) + index.substr(236));
  EXPECT_EQ(tm.ReadFile("Mail.dat"),
            text.substr(0, 7 * 57) + LinesBytes({"It is safe.", " "}) + text.substr(14 * 57));
  EXPECT_EQ(tm.ReadFile("Trov.Log"),
            log.substr(0, 115) + WithMailWaiting(log.substr(115, 115), 1) + log.substr(230));
  EXPECT_EQ(Cp437ToUtf8(tm.screen.RowText(6)), Padded("         To: Frodo", 80));
}

TEST(SendMail, AbandonedLetterLeavesNoTrace) {
  // Both senders get the same keys. /quit follows a line of text, so nothing may reach the disk
  // before the letter is finished.
  for (bool to_all : {true, false}) {
    SCOPED_TRACE(to_all ? "to all" : "to one");
    TestMachine tm;
    tm.cx.state.SysopNumber = 1;
    ThreeRecordLog log;
    tm.WriteFile("Trov.Log", log.Bytes());
    tm.keyboard.Type("Hi\rsome text\r/quit\r");
    if (to_all) {
      SendMailToAll(tm.cx);
    } else {
      int log_file = OpenUserLog(tm.files);
      SendMailToUser(tm.cx, log_file, 3);
      tm.files.Close(log_file);
    }
    EXPECT_EQ(tm.keyboard.pending(), 0u);
    EXPECT_FALSE(tm.HasFile("MailCntl.dat"));
    EXPECT_FALSE(tm.HasFile("Mail.dat"));
    EXPECT_EQ(tm.ReadFile("Trov.Log"), log.Bytes());
  }
}

TEST(SendMailToAll, AUserLogWithoutARecordHasNoOneToSendTo) {
  TestMachine tm;
  std::string stub = RandomBytes(100, 4);  // less than one record
  tm.WriteFile("Trov.Log", stub);
  tm.keyboard.Type("Hi\r/M\r");
  SendMailToAll(tm.cx);
  EXPECT_TRUE(ScreenMatchesText(
      tm.screen, ScreenText({{2, "  There is no one to send your mail to, sorry!"}})));
  // The message stays for about three seconds of the machine's clock; the upper bound rules out a
  // second pause.
  EXPECT_GE(tm.clock.slept_seconds(), 3.0);
  EXPECT_LT(tm.clock.slept_seconds(), 3.1);
  EXPECT_FALSE(tm.HasFile("MailCntl.dat"));
  EXPECT_FALSE(tm.HasFile("Mail.dat"));
  EXPECT_EQ(tm.ReadFile("Trov.Log"), stub);
  EXPECT_EQ(tm.files.FreeFile(), 1);
}

TEST(SendMailToAll, NoActivePlayerWritesNothingAndSaysNothing) {
  TestMachine tm;
  // Status 2 receives no mail either. Records do exist here, so the message and the pause of an
  // empty log must not appear.
  std::string log = UserBytes(0, "Gone", 0, 1) + UserBytes(2, "Away", 0, 2);
  tm.WriteFile("Trov.Log", log);
  tm.keyboard.Type("Hi\r/M\r");
  SendMailToAll(tm.cx);
  EXPECT_FALSE(tm.HasFile("MailCntl.dat"));
  EXPECT_FALSE(tm.HasFile("Mail.dat"));
  EXPECT_EQ(tm.ReadFile("Trov.Log"), log);
  EXPECT_EQ(tm.clock.slept_seconds(), 0.0);
  EXPECT_NE(tm.screen.RowText(18).find("Choice =>"), std::string::npos);  // the form stays
}

}  // namespace
}  // namespace trov

/*
 * Runs the mail readers, and the program's start, on small hand-built mail and user files with
 * keys typed in advance, then compares screens, file bytes, time slept and open files. MailFixture
 * lays out the game and also works out the expected index and log, so a test that changes a slot
 * must do so before WriteTo. Files are written and any keys queued before the reader is called.
 * Tests on a SteppedRig can look at the screen at each awaited key, while those on a plain
 * TestMachine see just the final one. ReadUserMail works through a user log that its caller opens
 * and closes; ReadAllMail needs none.
 */
#include "mail/read_mail.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/stepped_keyboard.h"
#include "data/user_log.h"
#include "mail/hand_made_mail.h"
#include "platform/cp437.h"
#include "shell/start_up.h"
#include "support/expected_screen.h"
#include "support/screen_rows.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::EntryBytes;
using test::IndexEntry;
using test::InSlot;
using test::Le16;
using test::LinesBytes;
using test::Padded;
using test::RandomBytes;
using test::ScreenMatches;
using test::ScreenMatchesText;
using test::ScreenText;
using test::SteppedRig;
using test::TestMachine;
using test::UserBytes;
using test::WithMailWaiting;

// Letters in slots 1, 4 and 6; slots 2, 3 and 5 free. Users: 1 the sysop,
// 2 deleted, 3 Gandalf.
//   slot 1: Gandalf to the sysop; slot 4: the sysop to Gandalf;
//   slot 6: the sysop's own copy of a letter to all players.
struct MailFixture {
  // Slot k is slots[k - 1], one 118-byte entry each. Index() and IndexFreed() read this at the
  // time of the call, so a slot changed by a test is changed in what it expects too.
  std::vector<std::string> slots;
  // Holds 42 line records of 57 bytes, seven for each of the six slots, whether the slot is in use
  // or not.
  std::string text;
  // User n is users[n - 1], as the number is the record's place in the log.
  std::vector<std::string> users;

  // The arguments are the mail flags of the sysop and Gandalf, both up by default to agree with
  // the letters below. Passing 0 lets a test start with a flag that is down.
  explicit MailFixture(int sysop_flag = 1, int gandalf_flag = 1) {
    // The free entries still name Gandalf as receiver, so a reader that skipped the in-use test
    // would show him old letters. Slot 5 does the same for the sysop with an in-use value of 2:
    // only 1 counts as a letter, which is why the tests below see three in all.
    IndexEntry free_entry{.in_use = 0, .to_user = 3, .to_name = "Gandalf", .topic = "Old"};
    slots = {
        EntryBytes(InSlot(1, {.from_user = 3,
                              .to_user = 1,
                              .from_name = "Gandalf",
                              .to_name = "SYSOP",
                              .sent_date = "12-20-2026",
                              .topic = "Orcs on level 5"})),
        EntryBytes(InSlot(2, free_entry)),
        EntryBytes(InSlot(3, free_entry)),
        EntryBytes(InSlot(4, {.from_user = 1,
                              .to_user = 3,
                              .from_name = "SYSOP",
                              .to_name = "Gandalf",
                              .sent_date = "12-21-2026",
                              .topic = "Re: Orcs on level 5"})),
        EntryBytes(InSlot(5, {.in_use = 2, .to_user = 1, .to_name = "SYSOP", .topic = "Two"})),
        EntryBytes(InSlot(6, {.from_user = 1,
                              .to_user = 1,
                              .from_name = "SYSOP",
                              .to_name = "All Lost Trov Players!",
                              .sent_date = "12-22-2026",
                              .topic = "Tournament"})),
    };
    text = LinesBytes({"Dear Sysop,", "there are far too many orcs on level 5.", "", "Gandalf"}) +
           RandomBytes(14 * 57, 21) +
           LinesBytes({"I will send a few more swords down there.", "SYSOP"}) +
           RandomBytes(7 * 57, 22) +
           LinesBytes({"The tournament starts on Friday.", "Prizes for the first three!"});
    // The deleted record in the middle must stay, or Gandalf would no longer be user 3.
    users = {UserBytes(1, "SYSOP", sysop_flag, 31), UserBytes(0, "Frodo", 0, 32),
             UserBytes(1, "Gandalf", gandalf_flag, 33)};
  }

  std::string Index() const {
    std::string bytes;
    for (const std::string& s : slots) bytes += s;
    return bytes;
  }
  std::string Log() const { return users[0] + users[1] + users[2]; }
  // The files, and the sysop as record 1 in the context that will read them.
  void WriteTo(TestMachine& tm, Context& cx) const {
    tm.WriteFile("MailCntl.dat", Index());
    tm.WriteFile("Mail.dat", text);
    tm.WriteFile("Trov.Log", Log());
    // The reader tells the sysop's mail from a player's by this number, so it has to be set in the
    // context handed to the reader. That is why the context is a parameter here, beside the
    // machine.
    cx.state.SysopNumber = 1;
  }
  void WriteTo(TestMachine& tm) const { WriteTo(tm, tm.cx); }
  void WriteTo(SteppedRig& rig) const { WriteTo(rig.tm, rig.cx); }
  // The index with the given slots freed (their first two bytes 0).
  std::string IndexFreed(const std::vector<int>& freed) const {
    // Works on a copy, so the fixture still describes the files as first written. Slot 6, for
    // example, is copy[5]; all but its first two bytes stay, as freeing a slot does not blank it.
    std::vector<std::string> copy = slots;
    for (int k : freed) copy[static_cast<size_t>(k - 1)].replace(0, 2, Le16(0));
    std::string bytes;
    for (const std::string& s : copy) bytes += s;
    return bytes;
  }
  std::string LogWithFlags(int sysop, int gandalf) const {
    // Both flags are set outright, whatever the fixture began with. The deleted user's record is
    // passed through unchanged, so a test comparing the log also shows that it was not written to.
    return WithMailWaiting(users[0], sysop) + users[1] + WithMailWaiting(users[2], gandalf);
  }
};

std::string Row(const Screen& screen, int row) { return test::RowUtf8(screen, row); }

// The title and topic rows of each screen seen while a key was awaited.
std::vector<std::string> TitlesAndTopics(const std::vector<Screen>& seen) {
  // Row 1 gives the place in the walk and row 7 the letter itself; together they show that count
  // and contents move in step.
  std::vector<std::string> shown;
  for (const Screen& s : seen) shown.push_back(Row(s, 1) + " | " + Row(s, 7));
  return shown;
}

// The number counts letters in use, not slots: letters 1, 2 and 3 are slots 1, 4 and 6.
const std::string kLetter1Of3 =
    "                       Reading Mail, Letter 1 of 3 |   Topic: Orcs on level 5";
const std::string kLetter2Of3 =
    "                       Reading Mail, Letter 2 of 3 |   Topic: Re: Orcs on level 5";
const std::string kLetter3Of3 =
    "                       Reading Mail, Letter 3 of 3 |   Topic: Tournament";

// Ten keys give ten screens. The first n leads to letter 2, where x, r and the two extended keys
// change nothing, so it is seen five times. Then N goes to 3, n wraps to 1, p wraps back to 3, P
// goes to 2 and q leaves.
TEST(ReadAllMail, WalksTheLettersInSlotOrderWithWrapAround) {
  SteppedRig rig;
  MailFixture f;
  f.WriteTo(rig);
  rig.keyboard.Type("n");
  // Keys that mean nothing here: R is not offered, arrows and function keys are ignored.
  rig.keyboard.Type("xr");
  rig.keyboard.PressExtended(scan_code::kLeft);
  rig.keyboard.PressExtended(scan_code::kF1);
  rig.keyboard.Type("NnpPq");
  ReadAllMail(rig.cx);

  const std::vector<Screen>& seen = rig.keyboard.seen;
  EXPECT_EQ(
      TitlesAndTopics(seen),
      (std::vector<std::string>{kLetter1Of3, kLetter2Of3, kLetter2Of3, kLetter2Of3, kLetter2Of3,
                                kLetter2Of3, kLetter3Of3, kLetter1Of3, kLetter3Of3, kLetter2Of3}));
  // Stops the test before seen[1] is read if the reader ended early.
  ASSERT_GE(seen.size(), 2u);
  EXPECT_TRUE(ScreenMatches(seen[1], "mail/screens/read_letter_plain.txt"));
  // Reading alone must write nothing: all three files are compared byte for byte.
  EXPECT_EQ(rig.tm.ReadFile("MailCntl.dat"), f.Index());
  EXPECT_EQ(rig.tm.ReadFile("Mail.dat"), f.text);
  EXPECT_EQ(rig.tm.ReadFile("Trov.Log"), f.Log());
  EXPECT_EQ(rig.tm.files.FreeFile(), 1);
}

// After each deletion the letters are counted anew and the walk starts over, so the title goes
// from 2 of 3 to 1 of 2 and then 1 of 1. A flag falls only with its user's last letter: Gandalf's
// with slot 4, the sysop's not with slot 1 but with slot 6.
TEST(ReadAllMail, DeletingRestartsAtLetterOneAndClearsEmptiedFlags) {
  SteppedRig rig;
  MailFixture f;
  f.WriteTo(rig);
  rig.keyboard.Type("nd");  // letter 2 of 3 (slot 4): Gandalf's only letter
  rig.keyboard.Type("d");   // letter 1 of 2 (slot 1): the sysop keeps slot 6
  rig.keyboard.Type("d");   // letter 1 of 1 (slot 6): the last of all
  ReadAllMail(rig.cx);

  EXPECT_EQ(TitlesAndTopics(rig.keyboard.seen),
            (std::vector<std::string>{
                kLetter1Of3, kLetter2Of3,
                "                       Reading Mail, Letter 1 of 2 |   Topic: Orcs on level 5",
                "                       Reading Mail, Letter 1 of 1 |   Topic: Tournament"}));
  // With the last letter gone the reader does not return at once, but ends the way it does when
  // there was no mail to begin with, message and pause included.
  EXPECT_TRUE(ScreenMatchesText(rig.tm.screen, ScreenText({{3, "  No Mail to Read!"}})));
  EXPECT_GE(rig.tm.clock.slept_seconds(), 3.0);
  EXPECT_EQ(rig.tm.ReadFile("MailCntl.dat"), f.IndexFreed({1, 4, 6}));
  // Deletion is an index matter only; the text of all three letters is still in the file.
  EXPECT_EQ(rig.tm.ReadFile("Mail.dat"), f.text);
  EXPECT_EQ(rig.tm.ReadFile("Trov.Log"), f.LogWithFlags(0, 0));
  EXPECT_EQ(rig.tm.files.FreeFile(), 1);
}

TEST(ReadAllMail, DeletingOneOfTwoLettersToAUserKeepsTheFlag) {
  TestMachine tm;
  MailFixture f;
  f.WriteTo(tm);
  tm.keyboard.Type("dq");  // slot 1, to the sysop, who still has slot 6
  ReadAllMail(tm.cx);
  EXPECT_EQ(tm.ReadFile("MailCntl.dat"), f.IndexFreed({1}));
  // The whole log is as before, since slot 6 is also addressed to the sysop.
  EXPECT_EQ(tm.ReadFile("Trov.Log"), f.Log());
}

// Files not listed in a case must not exist afterwards either, so a case also checks that looking
// for mail does not create anything.
struct NoMailCase {
  const char* name;
  std::map<std::string, std::string> files;  // what the game directory holds
  std::map<int, std::string> rows;           // the screen afterwards
  std::vector<std::string> gone;             // files FileExists removed
};

// One entry that is complete but not in use, so the index has a record and yet no letter. It leads
// to a different screen from a missing index.
const std::string kNoneInUse = EntryBytes(InSlot(1, {.in_use = 0, .to_name = "x", .topic = "x"}));
const std::string kOneLetter =
    EntryBytes(InSlot(1, {.to_user = 1, .to_name = "SYSOP", .topic = "x"}));
// Seven blank lines, enough text for slot 1.
const std::string kLines = LinesBytes({});

// An empty file is removed as if it had never been there, while an index of 117 bytes, one short
// of a record, is kept and simply holds no entry. When both files are empty both go, so the text
// file is looked at even after the index has failed. The title stays on row 1 unless the index had
// entries to search.
TEST(ReadAllMail, EachWayOfHavingNoMailSaysSoAndWritesNothing) {
  const std::string title = std::string(31, ' ') + "Reading Mail";
  const std::vector<NoMailCase> cases = {
      {"no mail files", {}, {{1, title}, {3, "  No Mail to Read!"}}, {}},
      {"no text file", {{"MailCntl.dat", kOneLetter}}, {{1, title}, {3, "  No Mail to Read!"}}, {}},
      {"empty text file",
       {{"MailCntl.dat", kOneLetter}, {"Mail.dat", ""}},
       {{1, title}, {3, "  No Mail to Read!"}},
       {"Mail.dat"}},
      {"empty index, both asked about",
       {{"MailCntl.dat", ""}, {"Mail.dat", ""}},
       {{1, title}, {3, "  No Mail to Read!"}},
       {"MailCntl.dat", "Mail.dat"}},
      {"index shorter than a record",
       {{"MailCntl.dat", kOneLetter.substr(0, 117)}, {"Mail.dat", kLines}},
       {{1, title}, {3, "  No Mail to Read!"}},
       {}},
      {"no letter in use: the screen is cleared first",
       {{"MailCntl.dat", kNoneInUse}, {"Mail.dat", kLines}},
       {{3, "  No Mail to Read!"}},
       {}},
  };
  for (const NoMailCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine tm;
    for (const auto& [name, bytes] : c.files) tm.WriteFile(name, bytes);
    ReadAllMail(tm.cx);
    EXPECT_TRUE(ScreenMatchesText(tm.screen, ScreenText(c.rows)));
    EXPECT_GE(tm.clock.slept_seconds(), 3.0);
    // The upper limit shows there is one pause of three seconds, and that nothing else waits.
    EXPECT_LT(tm.clock.slept_seconds(), 3.1);
    for (const auto& [name, bytes] : c.files) {
      bool gone = std::find(c.gone.begin(), c.gone.end(), name) != c.gone.end();
      EXPECT_EQ(tm.HasFile(name), !gone) << name;
      if (!gone) {
        EXPECT_EQ(tm.ReadFile(name), bytes) << name;
      }
    }
    // A mere look for mail must not leave a new log or mail file behind, as opening a missing file
    // for random access could.
    EXPECT_FALSE(tm.HasFile("Trov.Log"));
    EXPECT_FALSE(tm.HasFile("MailCntl.dat") && c.files.count("MailCntl.dat") == 0);
    EXPECT_FALSE(tm.HasFile("Mail.dat") && c.files.count("Mail.dat") == 0);
    EXPECT_EQ(tm.files.FreeFile(), 1);
  }
}

// ReadUserMail through an open user log, as its callers call it.
void ReadUserMailOf(TestMachine& tm, std::int64_t user) {
  // For tests that need only the final screen. The log is opened first, as ReadUserMail takes its
  // file number, and closed here, so the last check would catch any other file the reader left
  // open.
  int log_file = OpenUserLog(tm.files);
  ReadUserMail(tm.cx, log_file, user);
  EXPECT_TRUE(tm.files.IsOpen(log_file));  // the caller's file stays open
  tm.files.Close(log_file);
  EXPECT_EQ(tm.files.FreeFile(), 1);
}

// Five keys, five screens: n shows letter 2, r leaves it there, P goes back to letter 1, p wraps
// to letter 2 and q leaves. The sysop's list is slots 1 and 6, as slot 4 is addressed to Gandalf.
TEST(ReadUserMail, TheSysopsLettersWithReplyOnlyWhereOffered) {
  SteppedRig rig;
  MailFixture f;
  f.WriteTo(rig);
  // Letter 1 (slot 1, from Gandalf) offers R)eply; letter 2 (slot 6, the sysop's
  // own copy of a letter to all) does not, and R does nothing there. P wraps too.
  rig.keyboard.Type("nrPpq");
  int log_file = OpenUserLog(rig.tm.files);
  ReadUserMail(rig.cx, log_file, 1);
  rig.tm.files.Close(log_file);

  const std::vector<Screen>& seen = rig.keyboard.seen;
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_TRUE(ScreenMatches(seen[0], "mail/screens/read_letter_reply.txt"));
  EXPECT_TRUE(ScreenMatches(seen[1], "mail/screens/read_letter_sysop.txt"));
  EXPECT_TRUE(ScreenMatches(seen[2], "mail/screens/read_letter_sysop.txt"));
  EXPECT_TRUE(ScreenMatches(seen[3], "mail/screens/read_letter_reply.txt"));
  EXPECT_TRUE(ScreenMatches(seen[4], "mail/screens/read_letter_sysop.txt"));
  EXPECT_EQ(rig.tm.ReadFile("MailCntl.dat"), f.Index());
  EXPECT_EQ(rig.tm.ReadFile("Trov.Log"), f.Log());
}

// The sysop's heading differs from a player's, so both are tried. The sleep is compared exactly: a
// second pause anywhere on the way to the letter would fail.
TEST(ReadUserMail, AnnouncesItselfForTwoSecondsFirst) {
  for (int user : {1, 3}) {
    SteppedRig rig;
    MailFixture f;
    f.WriteTo(rig);
    rig.keyboard.Type("q");
    int log_file = OpenUserLog(rig.tm.files);
    ReadUserMail(rig.cx, log_file, user);
    rig.tm.files.Close(log_file);
    // No key is read while the heading shows; the letter follows after two seconds.
    EXPECT_FLOAT_EQ(static_cast<float>(rig.tm.clock.slept_seconds()), 2.0f);
    ASSERT_EQ(rig.keyboard.seen.size(), 1u);
    EXPECT_EQ(Row(rig.keyboard.seen[0], 1),
              user == 1 ? "                    Reading SYSOP Mail, Letter 1 of 2"
                        : "                       Reading Mail, Letter 1 of 1");
  }
}

// The r must be ignored without redrawing into a reply, so the second screen still waits on the
// same letter and takes the d. Unlike ReadAllMail, this reader shows no closing message, and the
// two seconds slept are those of the heading.
TEST(ReadUserMail, APlayersLastLetterDeletedEndsTheReaderAndClearsTheFlag) {
  SteppedRig rig;
  MailFixture f;
  f.WriteTo(rig);
  rig.keyboard.Type("rd");  // no R)eply for a player's own mail
  int log_file = OpenUserLog(rig.tm.files);
  ReadUserMail(rig.cx, log_file, 3);
  rig.tm.files.Close(log_file);

  ASSERT_EQ(rig.keyboard.seen.size(), 2u);
  EXPECT_EQ(Row(rig.keyboard.seen[0], 18), "  => N)ext, P)revious, D)elete, Q)uit <=");
  EXPECT_EQ(Row(rig.keyboard.seen[0], 5), "     To: Gandalf                        <= User # 3");
  // No message after the last letter: the reader just returns.
  EXPECT_EQ(Row(rig.tm.screen, 3), "");
  EXPECT_FLOAT_EQ(static_cast<float>(rig.tm.clock.slept_seconds()), 2.0f);
  EXPECT_EQ(rig.tm.ReadFile("MailCntl.dat"), f.IndexFreed({4}));
  // Only Gandalf's flag falls; the sysop's letters are not touched.
  EXPECT_EQ(rig.tm.ReadFile("Trov.Log"), f.LogWithFlags(1, 0));
}

// Deleting the letter at the end of the list must not leave the walk pointing past it. The next
// screen is letter 1 of 1, with the topic of slot 1, and the flag stays up for that letter.
TEST(ReadUserMail, DeletingOneOfTheUsersLettersRestartsAtLetterOne) {
  SteppedRig rig;
  MailFixture f;
  f.WriteTo(rig);
  rig.keyboard.Type("ndq");  // deletes letter 2 of 2 (slot 6); slot 1 is left
  int log_file = OpenUserLog(rig.tm.files);
  ReadUserMail(rig.cx, log_file, 1);
  rig.tm.files.Close(log_file);
  ASSERT_EQ(rig.keyboard.seen.size(), 3u);
  EXPECT_EQ(Row(rig.keyboard.seen[2], 1), "                    Reading SYSOP Mail, Letter 1 of 1");
  EXPECT_EQ(Row(rig.keyboard.seen[2], 7), "  Topic: Orcs on level 5");
  EXPECT_EQ(rig.tm.ReadFile("MailCntl.dat"), f.IndexFreed({6}));
  EXPECT_EQ(rig.tm.ReadFile("Trov.Log"), f.Log());
}

// The slot the reply lands in proves the order of steps. Had the answered letter been deleted
// first, slot 1 would be the lowest free one and the reply would have gone there. Sending also
// raises Gandalf's flag, which starts at 0 for this purpose.
TEST(ReadUserMail, ReplyIsSentThenTheLetterAnsweredIsDeleted) {
  TestMachine tm;
  MailFixture f(1, 0);  // Gandalf has no mail waiting yet
  f.WriteTo(tm);
  tm.keyboard.Type("R");
  tm.keyboard.Type("Re: Orcs\r");
  // The /M ends the letter and is not part of it, though the blank before it is kept, as the
  // expected text shows.
  tm.keyboard.Type("On their way. /M\r");
  tm.keyboard.Type("q");  // the walk restarts at slot 6, the sysop's last letter
  ReadUserMailOf(tm, 1);

  // The reply takes the lowest free slot, 2, and its lines 8-14.
  IndexEntry reply{.from_user = 1,
                   .to_user = 3,
                   .from_name = "SYSOP",
                   .to_name = "Gandalf",
                   .topic = "Re: Orcs"};
  std::string index = f.IndexFreed({1});
  // Slot 2 starts at byte 118 of the index. The reply replaces all of the old entry there,
  // including the date, which is the default one of IndexEntry.
  index.replace(118, 118, EntryBytes(InSlot(2, reply)));
  EXPECT_EQ(tm.ReadFile("MailCntl.dat"), index);
  EXPECT_EQ(tm.ReadFile("Mail.dat"),
            f.text.substr(0, 7 * 57) + LinesBytes({"On their way. "}) + f.text.substr(14 * 57));
  EXPECT_EQ(tm.ReadFile("Trov.Log"), f.LogWithFlags(1, 1));
  EXPECT_EQ(Row(tm.screen, 1), "                    Reading SYSOP Mail, Letter 1 of 1");
}

// Giving up the reply does not bring the reader back to the letter: it is deleted all the same. As
// it was the sysop's only one, the flag falls and the reader ends without asking for another key.
TEST(ReadUserMail, ReplyAbandonedStillDeletesTheLetterAnswered) {
  TestMachine tm;
  MailFixture f;
  f.slots[5].replace(0, 2, Le16(0));  // slot 1 is the sysop's only letter
  f.WriteTo(tm);
  tm.keyboard.Type("r/QUIT\r");
  ReadUserMailOf(tm, 1);
  EXPECT_EQ(tm.keyboard.pending(), 0u);
  // Slot 6 was freed in the fixture itself, so IndexFreed needs to be told only of slot 1.
  EXPECT_EQ(tm.ReadFile("MailCntl.dat"), f.IndexFreed({1}));
  EXPECT_EQ(tm.ReadFile("Mail.dat"), f.text);
  EXPECT_EQ(tm.ReadFile("Trov.Log"), f.LogWithFlags(0, 1));
}

TEST(ReadUserMail, AReplyToASenderTheLogDoesNotHoldIsRefusedAndTheReaderGoesOn) {
  // The log holds users 1 to 3.
  for (int sender : {0, -5, 4, 32767}) {
    SCOPED_TRACE(sender);
    SteppedRig rig;
    MailFixture f;
    // Bytes 2 and 3 of an entry are FromUser. The sender's name still reads Gandalf, so the
    // refusal must come from the number and not from the name.
    f.slots[0].replace(2, 2, Le16(sender));
    f.WriteTo(rig);
    rig.keyboard.Type("rrnq");
    int log_file = OpenUserLog(rig.tm.files);
    ReadUserMail(rig.cx, log_file, 1);
    rig.tm.files.Close(log_file);

    const std::vector<Screen>& seen = rig.keyboard.seen;
    // One screen for each key of rrnq: the letter untouched, after the first r, after the second,
    // and the next letter.
    ASSERT_EQ(seen.size(), 4u);
    const std::string notice = "  The sender is not in the user log: no reply can go, sorry!";
    for (int r = 1; r <= 25; ++r) {
      // The letter stays as it was, the notice under its prompt, for every R.
      EXPECT_EQ(Row(seen[1], r), r == 20 ? notice : Row(seen[0], r)) << "row " << r;
      EXPECT_EQ(Row(seen[2], r), Row(seen[1], r)) << "row " << r;
    }
    EXPECT_EQ(Row(seen[0], 18), "  => N)ext, P)revious, D)elete, R)eply, Q)uit <=");
    // The refusal leaves the letter in place, so there are still two and n moves on as usual.
    EXPECT_EQ(Row(seen[3], 1), "                    Reading SYSOP Mail, Letter 2 of 2");
    EXPECT_EQ(rig.tm.ReadFile("MailCntl.dat"), f.Index());
    EXPECT_EQ(rig.tm.ReadFile("Mail.dat"), f.text);
    EXPECT_EQ(rig.tm.ReadFile("Trov.Log"), f.Log());
    // Just the heading's two seconds: the notice does not hold up the reader.
    EXPECT_FLOAT_EQ(static_cast<float>(rig.tm.clock.slept_seconds()), 2.0f);
  }
}

// The checks come in an order the messages reveal: missing or short files give the general
// message, and only then does the flag decide. With the flag at 0 or 2 the user has no mail even
// though letters are waiting, so the flag counts above the index.
TEST(ReadUserMail, EachWayOfHavingNoMailSaysSo) {
  const std::string sysop_heading = std::string(28, ' ') + "Reading SYSOP Mail";
  const std::string heading = std::string(31, ' ') + "Reading Mail";
  struct Case {
    const char* name;
    std::int64_t user;
    // Goes into the record of the user named above; the other of the two keeps a raised flag,
    // which must not matter.
    int flag;  // of the user whose mail is read
    std::map<std::string, std::string> files;
    std::map<int, std::string> rows;
    // Five is two seconds for the heading and three for the message. The heading on row 10 is
    // still on the screen then.
    float seconds;
  };
  MailFixture f;
  const std::map<std::string, std::string> both = {{"MailCntl.dat", f.Index()},
                                                   {"Mail.dat", f.text}};
  const std::vector<Case> cases = {
      {"no mail files", 1, 1, {}, {{3, "  No Mail to Read!"}, {10, sysop_heading}}, 5},
      {"empty index",
       3,
       1,
       {{"MailCntl.dat", ""}, {"Mail.dat", f.text}},
       {{3, "  No Mail to Read!"}, {10, heading}},
       5},
      {"flag 0 with letters waiting",
       3,
       0,
       both,
       {{3, "  This User Has No Mail to Read!"}, {10, heading}},
       5},
      {"flag 2 counts as no mail",
       1,
       2,
       both,
       {{3, "  This User Has No Mail to Read!"}, {10, sysop_heading}},
       5},
      {"index shorter than a record",
       1,
       1,
       {{"MailCntl.dat", f.Index().substr(0, 100)}, {"Mail.dat", f.text}},
       {{3, "  No Mail to Read!"}, {10, sysop_heading}},
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine tm;
    tm.cx.state.SysopNumber = 1;
    std::string log = UserBytes(1, "SYSOP", c.user == 1 ? c.flag : 1, 1) +
                      UserBytes(1, "Frodo", 1, 2) +
                      UserBytes(1, "Gandalf", c.user == 3 ? c.flag : 1, 3);
    tm.WriteFile("Trov.Log", log);
    for (const auto& [name, bytes] : c.files) tm.WriteFile(name, bytes);
    ReadUserMailOf(tm, c.user);
    EXPECT_TRUE(ScreenMatchesText(tm.screen, ScreenText(c.rows)));
    EXPECT_FLOAT_EQ(static_cast<float>(tm.clock.slept_seconds()), c.seconds);
    EXPECT_EQ(tm.ReadFile("Trov.Log"), log);
    for (const auto& [name, bytes] : c.files) {
      // An empty file is left out because it may be gone by now; the other reader's test shows
      // empty files being removed.
      if (!bytes.empty()) {
        EXPECT_EQ(tm.ReadFile(name), bytes) << name;
      }
    }
  }
}

// A raised flag without a letter is put right on the way: the first call searches, finds nothing
// and lowers it. The second call then stops at the flag and gives the other message, without a
// search.
TEST(ReadUserMail, FlagSetButNoLetterClearsTheFlag) {
  TestMachine tm;
  MailFixture f(1, 1);
  // The entries in slots 2 and 3 still name Gandalf, but are not in use and so must not be found.
  f.slots[3].replace(0, 2, Le16(0));  // slot 4, Gandalf's only letter, is freed
  f.WriteTo(tm);
  ReadUserMailOf(tm, 3);
  EXPECT_TRUE(
      ScreenMatchesText(tm.screen, ScreenText({{3, "  I am unable to find User's Mail!"}})));
  EXPECT_EQ(tm.ReadFile("Trov.Log"), f.LogWithFlags(1, 0));
  EXPECT_EQ(tm.ReadFile("MailCntl.dat"), f.Index());

  ReadUserMailOf(tm, 3);
  EXPECT_EQ(Row(tm.screen, 3), "  This User Has No Mail to Read!");
}

// With the flag up the start takes one key more, as the letters come between banner and menu. With
// it down, the same letters are in the files and yet are not shown.
TEST(StartUpMail, TheSysopsLettersComeBeforeTheMenuWhenTheFlagIsSet) {
  for (int flag : {1, 0}) {
    SCOPED_TRACE(flag);
    SteppedRig rig;
    MailFixture f(flag);
    f.WriteTo(rig);
    // Has to follow WriteTo, which sets the number to 1; otherwise the test would not show that
    // the sign-on finds the sysop.
    rig.cx.state.SysopNumber = 0;      // the sign-on finds it
    rig.keyboard.Type(" ");            // the banner
    if (flag) rig.keyboard.Type("q");  // the sysop's letters
    rig.keyboard.Type("q");            // the menu
    EXPECT_EQ(StartProgram(rig.cx, false), RunOutcome::kQuit);
    const std::vector<Screen>& seen = rig.keyboard.seen;
    // A screen for the banner and one for the menu, and with the flag up one for the letter in
    // between.
    ASSERT_EQ(seen.size(), flag ? 3u : 2u);
    if (flag) {
      EXPECT_EQ(Row(seen[1], 1), "                    Reading SYSOP Mail, Letter 1 of 2");
    }
    EXPECT_NE(Row(seen.back(), 3).find("M A I N   M E N U"), std::string::npos);
  }
}

}  // namespace
}  // namespace trov

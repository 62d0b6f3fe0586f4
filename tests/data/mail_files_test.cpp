/*
 * Checks how letters are kept in MailCntl.dat, one 118-byte record to a slot, and Mail.dat, seven
 * 57-byte lines to a slot. The record codecs and the slot arithmetic come first, then searching,
 * allocating, writing, reading and deleting, and last the mail flag in the user log. Expected
 * bytes come from hand-made helpers instead of the encoders under test, so a codec that is wrong
 * in both directions still shows. Each test works in its own TestMachine, and several end by
 * asking for FreeFile() to be 1, which means that no file number was left open.
 */
#include "data/mail_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/user_log.h"
#include "mail/hand_made_mail.h"
#include "support/failure_code.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::EntryBytes;
using test::IndexEntry;
using test::InSlot;
using test::Le16;
using test::LineBytes;
using test::LinesBytes;
using test::Padded;
using test::RandomBytes;
using test::TestMachine;
using test::UserBytes;
using test::WithMailWaiting;

// The line numbers are those of slot 10: 9 * 7 + 1 = 64 to 10 * 7 = 70. The value 258 has two
// different bytes, 2 and 1, so swapped bytes would show, and the negative values show whether the
// sign survives.
const IndexEntry kSample = {
    .in_use = 1,
    .from_user = 3,
    .to_user = -2,
    .from_name = "Bilbo Baggins",
    .to_name = "SYSOP",
    .sent_date = "11-02-2026",
    .topic = "Dragon sighted",
    .word108 = 258,
    .word110 = -1,
    .word112 = 7,
    .first_line = 64,
    .last_line = 70,
};

TEST(MailCntlRecord, DecodesAndEncodesEveryFieldAtItsOffset) {
  std::string bytes = EntryBytes(kSample);
  // An ASSERT, because no comparison below means anything if the hand-made record has the wrong
  // length.
  ASSERT_EQ(bytes.size(), 118u);
  MailCntlRecord r = DecodeMailCntl(bytes);
  EXPECT_EQ(r.InUse, 1);
  EXPECT_EQ(r.FromUser, 3);
  EXPECT_EQ(r.ToUser, -2);
  // Text comes back with its trailing blanks, at the full width of its field. The date fills its
  // ten characters exactly and so needs no padding.
  EXPECT_EQ(r.FromName, Padded("Bilbo Baggins", 31));
  EXPECT_EQ(r.ToName, Padded("SYSOP", 31));
  EXPECT_EQ(r.SentDate, "11-02-2026");
  EXPECT_EQ(r.Topic, Padded("Dragon sighted", 30));
  EXPECT_EQ(r.Word108, 258);
  EXPECT_EQ(r.Word110, -1);
  EXPECT_EQ(r.Word112, 7);
  EXPECT_EQ(r.FirstLine, 64);
  EXPECT_EQ(r.LastLine, 70);
  EXPECT_EQ(EncodeMailCntl(r), bytes);
}

// Offsets follow from the widths: the addressee's name at 37 takes 31 bytes, the date at 68 takes
// 10, the topic at 78 takes 30 and ends at 108. A name of 40 characters that was not cut would run
// into the date.
TEST(MailCntlRecord, TextFieldsAreCutAndFilledToTheirWidths) {
  MailCntlRecord r;
  r.ToName = std::string(40, 'x');
  r.Topic = "ab";
  std::string bytes = EncodeMailCntl(r);
  EXPECT_EQ(bytes.substr(37, 31), std::string(31, 'x'));
  EXPECT_EQ(bytes.substr(68, 10), std::string(10, ' '));  // the date comes next, untouched
  EXPECT_EQ(bytes.substr(78, 30), Padded("ab", 30));
}

// Decoding must neither trim nor tidy anything, or a record that is read and written back would
// change on disk. The line seeds run from 101 to 120, so they never repeat an index seed.
TEST(MailRecords, RandomBytesComeBackUnchanged) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::string index = RandomBytes(118, seed);
    EXPECT_EQ(EncodeMailCntl(DecodeMailCntl(index)), index);
    std::string line = RandomBytes(57, seed + 100);
    EXPECT_EQ(EncodeMailLine(DecodeMailLine(line)), line);
  }
}

TEST(MailLineRecord, DecodesAndEncodes) {
  std::string bytes = LineBytes("Greetings", -3);
  MailLineRecord r = DecodeMailLine(bytes);
  EXPECT_EQ(r.InUse, -3);
  EXPECT_EQ(r.Text, Padded("Greetings", 55));
  EXPECT_EQ(EncodeMailLine(r), bytes);
  // Empty text still gives a full record: two bytes of number and 55 blanks, 57 in all.
  MailLineRecord empty;
  empty.InUse = 1;
  empty.Text = "";
  EXPECT_EQ(EncodeMailLine(empty), Le16(1) + std::string(55, ' '));
}

TEST(SlotRule, LinesOfASlot) {
  const std::vector<std::vector<int>> cases = {
      {1, 1, 7}, {2, 8, 14}, {10, 64, 70}, {4681, 32761, 32767}};
  for (const auto& c : cases) {
    EXPECT_EQ(FirstLineOfSlot(c[0]), c[1]) << "slot " << c[0];
    EXPECT_EQ(LastLineOfSlot(c[0]), c[2]) << "slot " << c[0];
  }
  EXPECT_EQ(test::FailureCode([] { LastLineOfSlot(4682); }), 6);
  EXPECT_EQ(test::FailureCode([] { FirstLineOfSlot(4682); }), 6);
}

// Index records for slots 1 to n, with the given InUse values and addressees.
std::string Index(const std::vector<std::pair<int, int>>& in_use_and_to) {
  std::string bytes;
  int slot = 0;
  for (auto [in_use, to] : in_use_and_to) {
    // The ++slot in the topic runs before InSlot below uses the number, so the first pair becomes
    // "Letter 1" in slot 1.
    IndexEntry e{.in_use = in_use,
                 .to_user = to,
                 .to_name = "",
                 .topic = "Letter " + std::to_string(++slot)};
    bytes += EntryBytes(InSlot(slot, e));
  }
  return bytes;
}

TEST(CountAndFind, TakeOnlyLettersInUseThatPassTheFilter) {
  TestMachine tm;
  // Slot 2 holds InUse 2 and slot 5 InUse 0: both free.
  tm.WriteFile("MailCntl.dat", Index({{1, 4}, {2, 4}, {1, 9}, {1, 4}, {0, 4}, {1, 9}}));
  const LetterFilter all;
  const LetterFilter to4{4};
  // Slots 1, 3, 4 and 6 are in use, which makes four letters; of these, slots 1 and 4 go to user
  // 4.
  EXPECT_EQ(CountLetters(tm.files, all), 4);
  EXPECT_EQ(CountLetters(tm.files, to4), 2);
  EXPECT_EQ(CountLetters(tm.files, LetterFilter{5}), 0);
  // The second argument is a position among the matching letters and the result is a slot. The
  // fourth letter in use is therefore in slot 6, and the second to user 4 is in slot 4, since slot
  // 2 is free. A position past the last match gives 0, which is no slot.
  EXPECT_EQ(FindLetter(tm.files, 1, all), 1);
  EXPECT_EQ(FindLetter(tm.files, 2, all), 3);
  EXPECT_EQ(FindLetter(tm.files, 4, all), 6);
  EXPECT_EQ(FindLetter(tm.files, 5, all), 0);
  EXPECT_EQ(FindLetter(tm.files, 2, to4), 4);
  EXPECT_EQ(FindLetter(tm.files, 2, LetterFilter{9}), 6);
  EXPECT_EQ(FindLetter(tm.files, 3, to4), 0);
  EXPECT_EQ(tm.files.FreeFile(), 1);
}

TEST(CountAndFind, APartialRecordIsNotVisited) {
  TestMachine tm;
  // Cuts the second record one byte short, at 235 of 236 bytes. Its InUse and addressee are still
  // there to be read, so only the record count keeps it out.
  tm.WriteFile("MailCntl.dat", Index({{1, 4}, {1, 4}}).substr(0, 118 + 117));
  EXPECT_EQ(CountLetters(tm.files, LetterFilter{}), 1);
  EXPECT_EQ(FindLetter(tm.files, 2, LetterFilter{}), 0);
}

// Slots are reused before the index grows. With slots 3 and 4 both free the lower one is taken,
// and a piece shorter than a record does not count as a slot.
TEST(AllocateSlot, LowestFreeSlotOrOnePastTheEnd) {
  struct Case {
    const char* name;
    std::string index;
    std::int64_t slot;
  };
  const std::vector<Case> cases = {
      {"no index file", "", 1},
      {"records 1 and 3 in use, 2 free", Index({{1, 2}, {0, 2}, {1, 2}}), 2},
      {"InUse 2 is free too", Index({{1, 2}, {1, 2}, {2, 2}, {0, 2}}), 3},
      {"every record in use", Index({{1, 2}, {1, 2}, {1, 2}, {1, 2}}), 5},
      {"less than one record", std::string(50, '\1'), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine tm;
    // An empty string in a case means that the file does not exist, not that it is empty.
    if (!c.index.empty()) tm.WriteFile("MailCntl.dat", c.index);
    EXPECT_EQ(AllocateSlot(tm.files), c.slot);
    EXPECT_EQ(tm.files.FreeFile(), 1);
  }
}

// The blanks around the topic are there to be trimmed: the tests expect "Hello". The sender's name
// and the date must agree with the defaults of IndexEntry, because the expected records leave
// those two fields unset.
Letter TwoLineLetter() {
  Letter letter;
  letter.from_user = 5;
  letter.to_user = 3;
  letter.from_name = "SYSOP";
  letter.to_name = "Frodo";
  letter.sent_date = "12-23-2026";
  letter.topic = "  Hello  ";
  letter.lines = {"First line", "Second line", "", "", "", "", ""};
  return letter;
}

TEST(WriteLetter, CreatesBothFilesOnFirstUse) {
  TestMachine tm;
  WriteLetter(tm.files, 1, TwoLineLetter());
  IndexEntry e{.from_user = 5, .to_user = 3, .to_name = "Frodo", .topic = "Hello"};
  EXPECT_EQ(tm.ReadFile("MailCntl.dat"), EntryBytes(InSlot(1, e)));
  EXPECT_EQ(tm.ReadFile("Mail.dat"), LinesBytes({"First line", "Second line"}));
  EXPECT_EQ(tm.files.FreeFile(), 1);
}

TEST(WriteLetter, FillsAFreeSlotAndItsSevenLinesOverWhatTheyHeld) {
  TestMachine tm;
  std::string index = Index({{1, 2}, {0, 2}, {1, 2}});
  // Slot 2 still holds an old letter's bytes; the new one replaces every byte.
  std::string text = RandomBytes(21 * 57, 7);
  tm.WriteFile("MailCntl.dat", index);
  tm.WriteFile("Mail.dat", text);
  WriteLetter(tm.files, 2, TwoLineLetter());

  IndexEntry e{.from_user = 5, .to_user = 3, .to_name = "Frodo", .topic = "Hello"};
  EXPECT_EQ(tm.ReadFile("MailCntl.dat"),
            index.substr(0, 118) + EntryBytes(InSlot(2, e)) + index.substr(236));
  EXPECT_EQ(
      tm.ReadFile("Mail.dat"),
      text.substr(0, 7 * 57) + LinesBytes({"First line", "Second line"}) + text.substr(14 * 57));
}

// Two slots fill 236 bytes of index and 14 lines of text, so slot 3 starts right at the end of
// both files and leaves no gap.
TEST(WriteLetter, AppendsPastTheEndOfBothFiles) {
  TestMachine tm;
  std::string index = Index({{1, 2}, {1, 2}});
  std::string text = RandomBytes(14 * 57, 8);
  tm.WriteFile("MailCntl.dat", index);
  tm.WriteFile("Mail.dat", text);
  WriteLetter(tm.files, 3, TwoLineLetter());
  IndexEntry e{.from_user = 5, .to_user = 3, .to_name = "Frodo", .topic = "Hello"};
  EXPECT_EQ(tm.ReadFile("MailCntl.dat"), index + EntryBytes(InSlot(3, e)));
  EXPECT_EQ(tm.ReadFile("Mail.dat"), text + LinesBytes({"First line", "Second line"}));
}

TEST(WriteLetter, NothingIsWrittenWhenTheSlotOrAUserDoesNotFit) {
  TestMachine tm;
  // 4681 letters in use: the next slot, 4682, would need line 32774.
  std::string full;
  // Two bytes of InUse and 116 of filler make one 118-byte record.
  for (int k = 1; k <= 4681; ++k) full += Le16(1) + std::string(116, 'z');
  tm.WriteFile("MailCntl.dat", full);
  tm.WriteFile("Mail.dat", "text");
  ASSERT_EQ(AllocateSlot(tm.files), 4682);
  // AllocateSlot hands out 4682 without complaint, so WriteLetter has to find the overflow itself,
  // and before its first write. Otherwise one file could hold a letter that the other does not.
  EXPECT_EQ(test::FailureCode([&] { WriteLetter(tm.files, 4682, TwoLineLetter()); }), 6);
  EXPECT_EQ(tm.ReadFile("MailCntl.dat"), full);
  EXPECT_EQ(tm.ReadFile("Mail.dat"), "text");

  Letter too_far = TwoLineLetter();
  // 40000 does not fit a signed two-byte field. A fresh machine is used below so that the test can
  // see that neither file was even created.
  too_far.to_user = 40000;
  TestMachine other;
  EXPECT_EQ(test::FailureCode([&] { WriteLetter(other.files, 1, too_far); }), 6);
  EXPECT_FALSE(other.HasFile("MailCntl.dat"));
  EXPECT_FALSE(other.HasFile("Mail.dat"));
}

TEST(ReadLetter, TheIndexRecordAndTheLinesItNames) {
  TestMachine tm;
  tm.WriteFile("MailCntl.dat",
               EntryBytes(kSample) + EntryBytes(InSlot(2, {.to_name = "", .topic = "Two"})));
  std::string text;
  for (int k = 1; k <= 14; ++k) text += LineBytes("line " + std::to_string(k));
  tm.WriteFile("Mail.dat", text);
  MailCntlRecord second = ReadMailCntl(tm.files, 2);
  EXPECT_EQ(second.Topic, Padded("Two", 30));
  auto lines = ReadLetterLines(tm.files, second, 7);
  for (int j = 0; j < 7; ++j) EXPECT_EQ(lines[j], Padded("line " + std::to_string(8 + j), 55));
  EXPECT_EQ(tm.files.FreeFile(), 1);
}

TEST(DeleteLetter, ChangesOnlyTheFirstTwoBytesOfTheSlot) {
  TestMachine tm;
  std::string index = Index({{1, 2}, {1, 3}, {1, 2}});
  std::string text = RandomBytes(21 * 57, 3);
  tm.WriteFile("MailCntl.dat", index);
  tm.WriteFile("Mail.dat", text);
  DeleteLetter(tm.files, 2);
  std::string expected = index;
  // Slot 2 starts at byte 118. Only its InUse is set to 0; the rest of the record and its seven
  // lines stay until a new letter takes the slot.
  expected.replace(118, 2, Le16(0));
  EXPECT_EQ(tm.ReadFile("MailCntl.dat"), expected);
  EXPECT_EQ(tm.ReadFile("Mail.dat"), text);
}

// The result is optional because 0 is a real answer here: slot 5 is addressed to user 0. A plain 0
// could not be told from "this user has other letters".
TEST(DeleteLetter, NamesTheAddresseeOnlyWhenTheirLastLetterGoes) {
  struct Case {
    int slot;
    std::optional<std::int64_t> last_addressee;
  };
  // Slot 1 to user 2, who has slot 4 too; slot 2 to user 3, whose slot 3 is
  // free (InUse 2); slot 4 to user 2; slot 5 to user 0.
  const std::vector<Case> cases = {{1, std::nullopt}, {2, 3}, {4, std::nullopt}, {5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    // Each case starts from the same five records, so one deletion cannot affect the next case.
    TestMachine tm;
    tm.WriteFile("MailCntl.dat", Index({{1, 2}, {1, 3}, {2, 3}, {1, 2}, {1, 0}}));
    EXPECT_EQ(DeleteLetter(tm.files, c.slot), c.last_addressee);
    EXPECT_EQ(tm.files.FreeFile(), 1);
  }
  // Once slot 1 is gone, slot 4 is user 2's last letter.
  TestMachine tm;
  tm.WriteFile("MailCntl.dat", Index({{1, 2}, {1, 3}, {2, 3}, {1, 2}, {1, 0}}));
  DeleteLetter(tm.files, 1);
  EXPECT_EQ(DeleteLetter(tm.files, 4), 2);
}

// A log of three users, open under `file` for the length of a test. `log` keeps the bytes as first
// written, so that a test can build the expected file from untouched records.
struct LogFixture {
  TestMachine tm;
  std::string log;
  int file = 0;
  LogFixture() {
    log = UserBytes(1, "SYSOP", 0, 1) + UserBytes(1, "Frodo", 1, 2) + UserBytes(1, "Sam", 1, 3);
    tm.WriteFile("Trov.Log", log);
    file = OpenUserLog(tm.files);
  }
  // Records count from 1, so record 2 starts at byte 115.
  std::string Record(int n) const { return log.substr(static_cast<size_t>(n - 1) * 115, 115); }
};

TEST(MailFlag, SetChangesOnlyMailWaiting) {
  LogFixture f;
  SetMailFlag(f.tm.files, f.file, 1);
  f.tm.files.Close(f.file);
  EXPECT_EQ(f.tm.ReadFile("Trov.Log"), WithMailWaiting(f.Record(1), 1) + f.Record(2) + f.Record(3));
}

TEST(MailFlag, ClearedOnlyWhenNoLetterToTheUserIsLeft) {
  // User 2 still has a letter in use and keeps the flag. User 3's only record has InUse 0, which
  // counts as no letter, so that flag goes.
  LogFixture f;
  // A letter in use to user 2 and a freed one to user 3.
  f.tm.WriteFile("MailCntl.dat", Index({{1, 2}, {0, 3}}));
  ClearMailFlagIfNoLetter(f.tm.files, f.file, 2);
  ClearMailFlagIfNoLetter(f.tm.files, f.file, 3);
  f.tm.files.Close(f.file);
  EXPECT_EQ(f.tm.ReadFile("Trov.Log"), f.Record(1) + f.Record(2) + WithMailWaiting(f.Record(3), 0));
  // The user log stays with its caller; the index is closed again.
  EXPECT_EQ(f.tm.files.FreeFile(), 1);
}

TEST(MailFlag, AUserTheLogDoesNotHoldIsLeftAlone) {
  // Letters written by the game may name user 0 or one past the log.
  for (std::int64_t user : {0, -4, 4, 40000}) {
    LogFixture f;
    SetMailFlag(f.tm.files, f.file, user);
    ClearMailFlag(f.tm.files, f.file, user);
    ClearMailFlagIfNoLetter(f.tm.files, f.file, user);
    f.tm.files.Close(f.file);
    EXPECT_EQ(f.tm.ReadFile("Trov.Log"), f.log) << "user " << user;
  }
}

}  // namespace
}  // namespace trov

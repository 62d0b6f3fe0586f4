#include "mail/compress_mail.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/user_log.h"
#include "mail/hand_made_mail.h"
#include "support/failure_code.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::IndexBytes;
using test::LetterLines;
using test::TestMachine;
using test::UserBytes;

using Names = std::set<std::string>;

Names FilesIn(const TestMachine& tm) { return test::RegularFilesUnder(tm.dir.path()); }

std::string Row(const TestMachine& tm, int row) {
  std::string text(tm.screen.RowText(row));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// --- DeleteUserMail ------------------------------------------------------

// Users 1 to 6; user 3 is the one who leaves.
std::string LogWithFlags(const std::vector<int>& flags) {
  const char* names[] = {"Ann", "Bo", "Cy", "Di", "Ed", "SYSOP"};
  std::string log;
  for (int u = 1; u <= 6; ++u) {
    log += UserBytes(1, names[u - 1], flags[static_cast<size_t>(u - 1)], 40 + u);
  }
  return log;
}

struct IndexEntry {
  int in_use;
  int from;
  int to;
  bool freed;  // expected to be freed when user 3 leaves
};

const std::vector<IndexEntry> kMailOfUser3 = {
    {1, 1, 3, true},   // to the player
    {1, 3, 1, true},   // from the player: Ann's only letter
    {1, 3, 2, true},   // from the player: Bo has the next one too
    {1, 5, 2, false},  // neither to nor from the player
    {1, 3, 3, true},   // to and from the player
    {0, 6, 3, false},  // freed before: left as it is
    {2, 3, 4, false},  // not 1, so free: neither freed again nor a letter left to Di
    {1, 3, 4, true},   // Di's only letter in use
    {1, 3, 0, true},   // addressed to no record of the log
    {1, 3, 99, true},  // addressed beyond the end of the log
    {1, 2, 6, false},  // to the sysop, from someone else
};

std::string IndexOf(const std::vector<IndexEntry>& entries, bool after) {
  std::string index;
  int slot = 0;
  for (const IndexEntry& e : entries) {
    ++slot;
    index += IndexBytes(after && e.freed ? 0 : e.in_use, slot, e.from, e.to, 7 * slot - 6);
  }
  return index;
}

TEST(DeleteUserMail, FreesTheLettersToAndFromThePlayerAndClearsEmptiedAddresseesFlags) {
  TestMachine tm;
  tm.WriteFile("MailCntl.dat", IndexOf(kMailOfUser3, false));
  const std::string text = LetterLines(1) + LetterLines(2);
  tm.WriteFile("Mail.dat", text);
  tm.WriteFile("Trov.Log", LogWithFlags({1, 1, 1, 1, 0, 1}));
  int log = OpenUserLog(tm.files);

  DeleteUserMail(tm.cx, 3, log);

  EXPECT_EQ(tm.ReadFile("MailCntl.dat"), IndexOf(kMailOfUser3, true));
  EXPECT_EQ(tm.ReadFile("Mail.dat"), text);
  // Ann and Di lost their last letter; Bo keeps one; the leaver's own flag stays.
  EXPECT_EQ(tm.ReadFile("Trov.Log"), LogWithFlags({0, 1, 1, 0, 0, 1}));
  EXPECT_TRUE(tm.files.IsOpen(log));
  EXPECT_EQ(tm.files.FreeFile(), log + 1);
  EXPECT_EQ(FilesIn(tm), (Names{"MailCntl.dat", "Mail.dat", "Trov.Log"}));
}

TEST(DeleteUserMail, APlayerWithTwoLettersToHimChangesNoFlag) {
  TestMachine tm;
  const std::vector<IndexEntry> entries = {
      {1, 1, 3, true}, {1, 2, 3, true}, {1, 3, 2, true}, {1, 1, 2, false}};
  tm.WriteFile("MAILCNTL.DAT", IndexOf(entries, false));
  tm.WriteFile("Trov.Log", LogWithFlags({0, 1, 1, 0, 0, 0}));
  int log = OpenUserLog(tm.files);
  DeleteUserMail(tm.cx, 3, log);
  EXPECT_EQ(tm.ReadFile("MAILCNTL.DAT"), IndexOf(entries, true));
  EXPECT_EQ(tm.ReadFile("Trov.Log"), LogWithFlags({0, 1, 1, 0, 0, 0}));
}

TEST(DeleteUserMail, WithoutAnIndexNothingIsWrittenOrLeftBehind) {
  for (const char* index : {"", "short"}) {
    SCOPED_TRACE(index);
    TestMachine tm;
    const std::string log_bytes = LogWithFlags({1, 1, 1, 1, 1, 1});
    tm.WriteFile("Trov.Log", log_bytes);
    Names names = {"Trov.Log"};
    if (*index != '\0') {
      tm.WriteFile("MailCntl.dat", index);  // shorter than one record
      names.insert("MailCntl.dat");
    }
    int log = OpenUserLog(tm.files);
    DeleteUserMail(tm.cx, 3, log);
    EXPECT_EQ(tm.ReadFile("Trov.Log"), log_bytes);
    EXPECT_EQ(FilesIn(tm), names);
    EXPECT_EQ(tm.files.FreeFile(), log + 1);
  }
}

// --- CompressMail --------------------------------------------------------

constexpr const char* kHeading = "  Compress Mail File(s)";

// One slot of the index before the compaction: the letter `id` with its lines
// at the slot's place in Mail.dat. A free slot still holds its old letter.
struct Slot {
  int in_use;
  int id;
};

struct Fixture {
  std::string index_name = "MailCntl.dat";
  std::string text_name = "Mail.dat";
  std::string log = LogWithFlags({1, 0, 1, 0, 1, 1});
};

void WriteMail(TestMachine& tm, const Fixture& f, const std::vector<Slot>& slots,
               const std::string& text_tail = "") {
  std::string index;
  std::string text;
  int k = 0;
  for (const Slot& s : slots) {
    ++k;
    index += IndexBytes(s.in_use, s.id, s.id % 6 + 1, (s.id + 2) % 6 + 1, 7 * k - 6);
    text += LetterLines(s.id);
  }
  tm.WriteFile(f.index_name, index);
  tm.WriteFile(f.text_name, text + text_tail);
  tm.WriteFile("Trov.Log", f.log);
}

// The letters in slots 1, 2, ... with line numbers by the slot rule.
std::string ExpectedIndex(const std::vector<int>& ids) {
  std::string index;
  int k = 0;
  for (int id : ids) {
    ++k;
    index += IndexBytes(1, id, id % 6 + 1, (id + 2) % 6 + 1, 7 * k - 6);
  }
  return index;
}

std::string ExpectedText(const std::vector<int>& ids) {
  std::string text;
  for (int id : ids) text += LetterLines(id);
  return text;
}

struct CompactionCase {
  const char* name;
  std::vector<Slot> slots;
  std::vector<int> letters_after;
  std::string text_tail = "";
  Fixture fixture = {};
};

// Runs of slots, numbered from 1: {how many, in_use}.
std::vector<Slot> SlotsInRuns(const std::vector<std::pair<int, int>>& runs) {
  std::vector<Slot> slots;
  for (const auto& [count, in_use] : runs) {
    for (int k = 0; k < count; ++k) slots.push_back({in_use, static_cast<int>(slots.size()) + 1});
  }
  return slots;
}

std::vector<int> LettersIn(const std::vector<Slot>& slots) {
  std::vector<int> ids;
  for (const Slot& s : slots) {
    if (s.in_use == 1) ids.push_back(s.id);
  }
  return ids;
}

// The index is read in blocks of 256: letters on both sides of the blocks'
// edges, a free run longer than a block, and old slots freed inside the block
// the hole search has in hand.
const std::vector<Slot> kSlotsAcrossBlocks = SlotsInRuns(
    {{200, 1}, {1, 0}, {55, 1}, {1, 1}, {300, 0}, {2, 1}, {1, 0}, {250, 1}, {40, 0}, {3, 1}});

void PrintTo(const CompactionCase& c, std::ostream* os) { *os << c.name; }

class CompressMailMoves : public ::testing::TestWithParam<CompactionCase> {};

TEST_P(CompressMailMoves, LettersMoveDownInOrderAndBothFilesAreCut) {
  const CompactionCase& c = GetParam();
  TestMachine tm;
  WriteMail(tm, c.fixture, c.slots, c.text_tail);
  tm.screen.PrintLine("Purging ...");

  CompressMail(tm.cx);

  EXPECT_EQ(Row(tm, 2), kHeading);
  EXPECT_EQ(tm.screen.row(), 3);
  EXPECT_EQ(tm.screen.column(), 1);
  EXPECT_EQ(tm.ReadFile(c.fixture.index_name), ExpectedIndex(c.letters_after));
  EXPECT_EQ(tm.ReadFile(c.fixture.text_name), ExpectedText(c.letters_after));
  EXPECT_EQ(tm.ReadFile("Trov.Log"), c.fixture.log);  // no addressee changes
  EXPECT_EQ(tm.ReadFile("Junk.dat"), "");
  EXPECT_EQ(FilesIn(tm),
            (Names{c.fixture.index_name, c.fixture.text_name, "Trov.Log", "Junk.dat"}));
  EXPECT_EQ(tm.files.FreeFile(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompressMailMoves,
    ::testing::Values(
        CompactionCase{"holes in the middle", {{1, 1}, {0, 2}, {1, 3}, {0, 4}, {1, 5}}, {1, 3, 5}},
        CompactionCase{"holes only at the end",
                       {{1, 1}, {1, 2}, {1, 3}, {0, 4}, {0, 5}, {0, 6}},
                       {1, 2, 3},
                       "half a line"},
        CompactionCase{"holes first and in runs, a 2 counting as free",
                       {{0, 1}, {2, 2}, {1, 3}, {0, 4}, {1, 5}, {1, 6}, {-1, 7}, {0, 8}, {1, 9}},
                       {3, 5, 6, 9}},
        CompactionCase{"one letter in the last slot", {{0, 1}, {0, 2}, {0, 3}, {1, 4}}, {4}},
        CompactionCase{"runs across the blocks the index is read in", kSlotsAcrossBlocks,
                       LettersIn(kSlotsAcrossBlocks)},
        CompactionCase{"names in other letter cases",
                       {{0, 1}, {1, 2}, {1, 3}},
                       {2, 3},
                       "",
                       {"MAILCNTL.DAT", "mail.DAT"}}),
    [](const auto& param_info) {
      std::string name = param_info.param.name;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(CompressMail, AWorkFileLeftByAnInterruptedRunAddsNothing) {
  TestMachine tm;
  WriteMail(tm, Fixture{}, {{1, 1}, {0, 2}, {1, 3}});
  tm.WriteFile("JUNK1.DAT", std::string(5000, 'x'));
  CompressMail(tm.cx);
  EXPECT_EQ(tm.ReadFile("MailCntl.dat"), ExpectedIndex({1, 3}));
  EXPECT_EQ(tm.ReadFile("Mail.dat"), ExpectedText({1, 3}));
  EXPECT_EQ(FilesIn(tm), (Names{"MailCntl.dat", "Mail.dat", "Trov.Log", "Junk.dat"}));
}

// Notes the mode of every Junk1.dat made, as it is closed.
class WorkFileWatcher : public PosixFiles {
 public:
  int Open(const std::string& path, int flags, mode_t mode) override {
    int fd = PosixFiles::Open(path, flags, mode);
    if (fd >= 0 && (flags & O_CREAT) && path.ends_with("Junk1.dat")) work_fds_.insert(fd);
    return fd;
  }
  int Close(int fd) override {
    if (work_fds_.erase(fd)) {
      struct stat st {};
      ::fstat(fd, &st);
      modes.push_back(st.st_mode & 07777);
    }
    return PosixFiles::Close(fd);
  }
  std::vector<mode_t> modes;

 private:
  std::set<int> work_fds_;
};

TEST(CompressMail, TheWorkFileIsNoMoreReadableThanTheMailItCopies) {
  WorkFileWatcher host;
  TestMachine tm(host);
  WriteMail(tm, Fixture{}, {{1, 1}, {0, 2}, {1, 3}});
  ::chmod(tm.dir.path().c_str(), 02770);
  ::chmod((tm.dir / "MailCntl.dat").c_str(), 0600);
  ::chmod((tm.dir / "Mail.dat").c_str(), 0640);
  CompressMail(tm.cx);
  EXPECT_EQ(tm.ReadFile("Mail.dat"), ExpectedText({1, 3}));
  // The index's copy, then the text's.
  EXPECT_EQ(host.modes, (std::vector<mode_t>{0600, 0640}));
}

TEST(CompressMail, NoFreeSlotChangesNeitherFile) {
  TestMachine tm;
  // A text file longer than the letters' lines stays so too: nothing is cut.
  WriteMail(tm, Fixture{}, {{1, 1}, {1, 2}, {1, 3}}, "tail");
  CompressMail(tm.cx);
  EXPECT_EQ(Row(tm, 1), kHeading);
  EXPECT_EQ(tm.ReadFile("MailCntl.dat"), ExpectedIndex({1, 2, 3}));
  EXPECT_EQ(tm.ReadFile("Mail.dat"), ExpectedText({1, 2, 3}) + "tail");
  EXPECT_EQ(FilesIn(tm), (Names{"MailCntl.dat", "Mail.dat", "Trov.Log"}));
}

TEST(CompressMail, LinesLeftPastTheLettersByARunStoppedBetweenTheTwoCutsAreCut) {
  TestMachine tm;
  // The index already cut to its letters; the text still holds a letter's
  // lines and a piece of a record beyond theirs.
  WriteMail(tm, Fixture{}, {{1, 1}, {1, 2}}, LetterLines(3) + "tail");
  CompressMail(tm.cx);
  EXPECT_EQ(tm.ReadFile("MailCntl.dat"), ExpectedIndex({1, 2}));
  EXPECT_EQ(tm.ReadFile("Mail.dat"), ExpectedText({1, 2}));
  EXPECT_EQ(FilesIn(tm), (Names{"MailCntl.dat", "Mail.dat", "Trov.Log", "Junk.dat"}));
}

TEST(CompressMail, NoLetterInUseRemovesBothMailFiles) {
  struct Case {
    const char* name;
    std::string index;
    bool with_text;
  };
  const std::vector<Case> cases = {
      {"every slot free", IndexBytes(0, 1, 1, 2, 1) + IndexBytes(2, 2, 1, 2, 8), true},
      {"every slot free, no text file", IndexBytes(0, 1, 1, 2, 1), false},
      {"index shorter than one record", std::string(117, '\x01'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine tm;
    const std::string log = LogWithFlags({1, 1, 0, 0, 0, 0});
    tm.WriteFile("Trov.Log", log);
    tm.WriteFile("MailCntl.dat", c.index);
    if (c.with_text) tm.WriteFile("Mail.dat", LetterLines(1) + LetterLines(2));
    tm.WriteFile("Mail.txt", "not a mail file");
    CompressMail(tm.cx);
    EXPECT_EQ(Row(tm, 1), kHeading);
    EXPECT_EQ(FilesIn(tm), (Names{"Trov.Log", "Mail.txt", "Junk.dat"}));
    EXPECT_EQ(tm.ReadFile("Junk.dat"), "");
    EXPECT_EQ(tm.ReadFile("Trov.Log"), log);
  }
}

TEST(CompressMail, AMissingOrEmptyIndexLeavesOnlyTheHeading) {
  for (bool empty_index : {false, true}) {
    SCOPED_TRACE(empty_index ? "empty index" : "no index");
    TestMachine tm;
    // The text file is not looked at, whatever it holds.
    tm.WriteFile("Mail.dat", LetterLines(4));
    if (empty_index) tm.WriteFile("MailCntl.dat", "");
    CompressMail(tm.cx);
    EXPECT_EQ(Row(tm, 1), kHeading);
    EXPECT_EQ(Row(tm, 2), "");
    EXPECT_EQ(FilesIn(tm), (Names{"Mail.dat"}));
    EXPECT_EQ(tm.ReadFile("Mail.dat"), LetterLines(4));
  }
}

}  // namespace
}  // namespace trov

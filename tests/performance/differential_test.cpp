// The faster forms of the mail operations against the step-by-step ones, on
// generated game directories with holes in the index, letters naming users the
// log does not hold, odd InUse words and flags that disagree with the index:
// every file must come out byte for byte the same.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/number_text.h"
#include "data/user_log.h"
#include "mail/compose_letter.h"
#include "mail/compress_mail.h"
#include "mail/mail_letter_map.h"
#include "mail/send_mail.h"
#include "performance/step_by_step.h"
#include "support/game_generator.h"
#include "support/test_machine.h"
#include "users/show_user_status.h"
#include "users/zap_user.h"

namespace trov {
namespace {

namespace fs = std::filesystem;
using bench::GameShape;
using test::TestMachine;

struct Case {
  const char* name;
  GameShape shape;
};

GameShape Shape(int players, int letters, int free_records, int free_slots, int foreign,
                int wrong_flags, std::uint64_t seed) {
  GameShape shape;
  shape.players = players;
  shape.letters = letters;
  shape.free_records_pct = free_records;
  shape.free_slots_pct = free_slots;
  shape.foreign_pct = foreign;
  shape.wrong_flags_pct = wrong_flags;
  shape.memory_files = false;
  shape.seed = seed;
  return shape;
}

const std::vector<Case> kCases = {
    {"tight index", Shape(60, 150, 10, 0, 0, 0, 1)},
    {"holes", Shape(120, 300, 20, 35, 0, 0, 2)},
    {"mostly free", Shape(80, 200, 10, 85, 0, 0, 3)},
    {"foreign letters", Shape(90, 250, 15, 20, 30, 0, 4)},
    {"wrong flags", Shape(100, 220, 25, 25, 0, 40, 5)},
    {"everything at once", Shape(150, 400, 30, 40, 25, 30, 6)},
    {"few players", Shape(3, 12, 0, 30, 20, 30, 7)},
};

// Every file of a directory, by its path inside it.
std::map<std::string, std::string> Contents(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[fs::relative(entry.path(), dir).string()] = bytes.str();
  }
  return files;
}

void ExpectSameFiles(const TestMachine& fast, const TestMachine& slow, const char* name) {
  std::map<std::string, std::string> a = Contents(fast.dir.path());
  std::map<std::string, std::string> b = Contents(slow.dir.path());
  std::vector<std::string> names_a, names_b;
  for (const auto& [file, bytes] : a) names_a.push_back(file);
  for (const auto& [file, bytes] : b) names_b.push_back(file);
  ASSERT_EQ(names_a, names_b) << name;
  for (const auto& [file, bytes] : a) {
    EXPECT_TRUE(bytes == b[file]) << name << ": " << file << " differs";
  }
}

// Guards against a pair of runs that both did nothing.
void ExpectIndexChanged(const TestMachine& tm, const GameShape& shape, const char* name) {
  TestMachine fresh;
  bench::WriteGame(fresh.dir.path(), shape);
  EXPECT_NE(tm.ReadFile("MailCntl.dat"), fresh.ReadFile("MailCntl.dat")) << name;
}

struct Pair {
  TestMachine fast;
  TestMachine slow;
  explicit Pair(const GameShape& shape) {
    bench::WriteGame(fast.dir.path(), shape);
    bench::WriteGame(slow.dir.path(), shape);
    fast.cx.state.SysopNumber = 1;
    slow.cx.state.SysopNumber = 1;
  }
};

// The users whose mail goes: every third record, the sysop, one past the log.
std::vector<std::int64_t> Departing(int players) {
  std::vector<std::int64_t> users = {1};
  for (std::int64_t u = 2; u <= players; u += 3) users.push_back(u);
  users.push_back(players + 3);
  return users;
}

TEST(Differential, DeletingManyPlayersMailThroughOneMapMatchesTheRescans) {
  for (const Case& c : kCases) {
    Pair pair(c.shape);
    int fast_log = OpenUserLog(pair.fast.files);
    int slow_log = OpenUserLog(pair.slow.files);
    MailLetterMap letters;
    for (std::int64_t user : Departing(c.shape.players)) {
      DeleteUserMail(pair.fast.cx, user, fast_log, &letters);
      test::StepByStepDeleteUserMail(pair.slow.cx, user, slow_log);
    }
    letters.CloseIndex(pair.fast.files);
    pair.fast.files.Close(fast_log);
    pair.slow.files.Close(slow_log);
    ExpectSameFiles(pair.fast, pair.slow, c.name);
    ExpectIndexChanged(pair.fast, c.shape, c.name);
  }
}

TEST(Differential, DeletingOnePlayersMailMatchesTheRescans) {
  for (const Case& c : kCases) {
    for (std::int64_t user : {std::int64_t{1}, std::int64_t{2}, std::int64_t{c.shape.players}}) {
      Pair pair(c.shape);
      int fast_log = OpenUserLog(pair.fast.files);
      int slow_log = OpenUserLog(pair.slow.files);
      DeleteUserMail(pair.fast.cx, user, fast_log);
      test::StepByStepDeleteUserMail(pair.slow.cx, user, slow_log);
      pair.fast.files.Close(fast_log);
      pair.slow.files.Close(slow_log);
      ExpectSameFiles(pair.fast, pair.slow, c.name);
    }
  }
}

// The letter typed as `keys`, sent to all by the program and by the
// step-by-step sender over the same game.
void ExpectSendingToAllMatches(const GameShape& shape, const char* keys, const char* name) {
  Pair pair(shape);
  pair.fast.keyboard.Type(keys);
  SendMailToAll(pair.fast.cx);
  pair.slow.keyboard.Type(keys);
  ComposedLetter letter = ComposeLetter(pair.slow.cx, kAllPlayers);
  ASSERT_FALSE(letter.abandoned);
  test::StepByStepSendToAll(pair.slow.cx, letter);
  ExpectSameFiles(pair.fast, pair.slow, name);
  ExpectIndexChanged(pair.fast, shape, name);
}

TEST(Differential, SendingToAllMatchesASearchFromTheFirstSlotForEveryCopy) {
  for (const Case& c : kCases) {
    GameShape shape = c.shape;
    shape.letters = std::min(shape.letters, 200);  // room for every copy
    ExpectSendingToAllMatches(shape, "Notice\rThe gates close at dusk.\rBring a torch.\r/M\r",
                              c.name);
  }
}

// More players than the sender writes in one step, over free slots scattered
// among letters in use: runs of consecutive slots broken by letters, across
// steps, then past the index's end.
TEST(Differential, SendingToAllInStepsMatchesOverHolesAmongLetters) {
  const Case cases[] = {
      {"holes across every step", Shape(700, 900, 10, 70, 10, 30, 8)},
      {"holes, then past the end", Shape(600, 300, 5, 50, 0, 20, 9)},
  };
  for (const Case& c : cases) {
    ExpectSendingToAllMatches(c.shape, "Notice\rThe gates close at dusk.\r/M\r", c.name);
  }
}

// The memory files as real games have them: spelt as the zap asks, spelt
// "GameN.DAT", or missing for every third player (made at the next visit).
enum class MemoryFiles { kAsTheZapAsks, kOtherSpelling, kAThirdMissing };

struct MemoryCase {
  const char* name;
  MemoryFiles memory;
};

const MemoryCase kMemoryCases[] = {
    {"memory files spelt as the zap asks", MemoryFiles::kAsTheZapAsks},
    {"memory files spelt GameN.DAT", MemoryFiles::kOtherSpelling},
    {"a third of the players without one", MemoryFiles::kAThirdMissing},
};

void WriteGameWith(const fs::path& dir, GameShape shape, MemoryFiles memory) {
  shape.memory_files = true;
  shape.memory_extension = memory == MemoryFiles::kOtherSpelling ? ".DAT" : ".dat";
  bench::WriteGame(dir, shape);
  if (memory != MemoryFiles::kAThirdMissing) return;
  for (int n = 1; n <= shape.players; n += 3) {
    fs::remove(dir / "TrovData" / ("Game" + std::to_string(n) + ".dat"));
  }
}

struct MemoryPair {
  TestMachine fast;
  TestMachine slow;
  MemoryPair(const GameShape& shape, MemoryFiles memory) {
    WriteGameWith(fast.dir.path(), shape, memory);
    WriteGameWith(slow.dir.path(), shape, memory);
    for (TestMachine* tm : {&fast, &slow}) {
      tm->cx.state.SysopNumber = 1;
      tm->cx.state.AutoMode = 1;
    }
  }
};

// The players in use in every second record: with and without a memory file,
// each spelling, with and without letters.
std::vector<std::int64_t> PlayersToZap(TestMachine& tm, int log_file) {
  std::vector<std::int64_t> users;
  WalkStatus(tm.files, log_file, 2, RecordCount(tm.files, log_file),
             [&](std::int64_t record, std::int16_t status) {
               if (status == 1 && record % 2 == 0) users.push_back(record);
               return true;
             });
  return users;
}

TEST(Differential, ZappingManyPlayersMatchesTheStepByStepZapOverEveryMemoryFileShape) {
  for (const Case* mail_shape : {&kCases[1], &kCases[5]}) {
    const Case& c = *mail_shape;
    for (const MemoryCase& m : kMemoryCases) {
      SCOPED_TRACE(std::string(c.name) + ", " + m.name);
      MemoryPair pair(c.shape, m.memory);
      int fast_log = OpenUserLog(pair.fast.files);
      int slow_log = OpenUserLog(pair.slow.files);
      std::vector<std::int64_t> users = PlayersToZap(pair.fast, fast_log);
      ASSERT_GT(users.size(), 10u);
      MailLetterMap letters;
      // As the purge deletes them: every player's belongings, then the records.
      for (std::int64_t user : users) {
        DeletePlayersBelongings(pair.fast.cx, fast_log, user, letters);
        test::StepByStepZap(pair.slow.cx, slow_log, user);
      }
      letters.FlushIndex(pair.fast.files);
      letters.CloseIndex(pair.fast.files);
      for (std::int64_t user : users) FreePlayerRecord(pair.fast.cx, fast_log, user);
      pair.fast.files.Close(fast_log);
      pair.slow.files.Close(slow_log);
      ExpectSameFiles(pair.fast, pair.slow, c.name);
      // Guards against two runs that both left the memory files alone.
      TestMachine fresh;
      WriteGameWith(fresh.dir.path(), c.shape, m.memory);
      EXPECT_LT(Contents(pair.fast.dir.path()).size(), Contents(fresh.dir.path()).size());
    }
  }
}

// Mail operations over games with memory files leave every memory file as it was.
TEST(Differential, SendingAndCompactingMatchOverEveryMemoryFileShape) {
  for (const MemoryCase& m : kMemoryCases) {
    SCOPED_TRACE(m.name);
    MemoryPair pair(kCases[5].shape, m.memory);
    const char* keys = "Notice\rThe gates close at dusk.\r/M\r";
    pair.fast.keyboard.Type(keys);
    SendMailToAll(pair.fast.cx);
    CompressMail(pair.fast.cx);
    pair.slow.keyboard.Type(keys);
    ComposedLetter letter = ComposeLetter(pair.slow.cx, kAllPlayers);
    ASSERT_FALSE(letter.abandoned);
    test::StepByStepSendToAll(pair.slow.cx, letter);
    test::StepByStepCompressMail(pair.slow.cx);
    ExpectSameFiles(pair.fast, pair.slow, m.name);
  }
}

TEST(Differential, CompactionMatchesPassesThatSearchFromRecordOne) {
  for (const Case& c : kCases) {
    Pair pair(c.shape);
    CompressMail(pair.fast.cx);
    test::StepByStepCompressMail(pair.slow.cx);
    ExpectSameFiles(pair.fast, pair.slow, c.name);
    if (c.shape.free_slots_pct > 0) ExpectIndexChanged(pair.fast, c.shape, c.name);
  }
}

// The status display reads the log in blocks; its count and place must be the
// record-by-record ones, on every record, free ones included.
TEST(Differential, StatusDisplayCountsThePlayersAsTheRecordByRecordScan) {
  for (const Case& c : kCases) {
    TestMachine tm;
    bench::WriteGame(tm.dir.path(), c.shape);
    int log_file = OpenUserLog(tm.files);
    for (std::int64_t record = 1; record <= c.shape.players; ++record) {
      std::int64_t current = record;
      ShowUserStatus(tm.cx, log_file, current);
      test::StepByStepPlacing placing = test::StepByStepCountPlayers(tm.cx, log_file, current);
      std::string expected =
          "User" + NumberText(placing.position) + " of" + NumberText(placing.players) + " on";
      EXPECT_EQ(tm.screen.RowText(2).substr(29, expected.size()), expected)
          << c.name << ", record " << record;
    }
    tm.files.Close(log_file);
  }
}

}  // namespace
}  // namespace trov

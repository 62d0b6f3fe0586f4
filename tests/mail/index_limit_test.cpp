// The index's limit: slot 4,682 would need line records 32,768 to 32,774,
// which FirstLine and LastLine (16-bit) cannot hold. A letter to all that
// would need such a slot for any copy sends none and says how many copies
// there is room for; one letter to one player at a full index is error 6
// before any byte of it is written.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "data/user_log.h"
#include "mail/hand_made_mail.h"
#include "mail/send_mail.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "shell/error_record.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::EntryBytes;
using test::IndexEntry;
using test::InSlot;
using test::LinesBytes;
using test::TestMachine;
using test::UserBytes;
using test::WithMailWaiting;

// `letters` slots, each with its seven lines; the slots in `free` are free.
// Every letter is Wren's and a letter of its own.
void WriteIndex(TestMachine& tm, int letters, const std::vector<int>& free, std::string& index,
                std::string& text) {
  for (int k = 1; k <= letters; ++k) {
    bool is_free = std::find(free.begin(), free.end(), k) != free.end();
    index += EntryBytes(InSlot(k, IndexEntry{.in_use = is_free ? 0 : 1,
                                             .to_user = 2,
                                             .to_name = "Wren",
                                             .topic = "Old " + std::to_string(k)}));
    text += LinesBytes({"old letter " + std::to_string(k)});
  }
  tm.WriteFile("MailCntl.dat", index);
  tm.WriteFile("Mail.dat", text);
}

// The sysop, then `players - 1` players, Wren (2) with her flag up.
std::string LogOf(int players) {
  std::string log = UserBytes(1, "SYSOP", 0, 1);
  for (int n = 2; n <= players; ++n) log += UserBytes(1, n == 2 ? "Wren" : "Player", 1, n);
  return log;
}

std::string Row(TestMachine& tm, int row) { return Cp437ToUtf8(tm.screen.RowText(row)); }

struct LimitCase {
  const char* name;
  int letters;
  std::vector<int> free;
  int players;
  const char* notice;  // nullptr: every copy is sent
};

const LimitCase kCases[] = {
    {"a full index",
     4681,
     {},
     2,
     "  The mail index has room for 0 copies, not 2: nothing was sent!"},
    {"one slot short",
     4679,
     {},
     3,
     "  The mail index has room for 2 copies, not 3: nothing was sent!"},
    {"a free slot among the letters makes the room", 4679, {5}, 3, nullptr},
};

class IndexLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(IndexLimit, ALetterToAllIsSentToEveryPlayerOrToNone) {
  const LimitCase& c = GetParam();
  TestMachine tm;
  tm.cx.state.SysopNumber = 1;
  std::string index, text;
  WriteIndex(tm, c.letters, c.free, index, text);
  const std::string log = LogOf(c.players);
  tm.WriteFile("Trov.Log", log);
  tm.keyboard.Type("Notice\rThe well is dry.\r/M\r");

  SendMailToAll(tm.cx);

  if (c.notice) {
    EXPECT_EQ(tm.ReadFile("MailCntl.dat"), index);
    EXPECT_EQ(tm.ReadFile("Mail.dat"), text);
    EXPECT_EQ(tm.ReadFile("Trov.Log"), log);
    EXPECT_EQ(Row(tm, 20), test::Padded(c.notice, 80));
    // The form above it stays as drawn.
    EXPECT_EQ(Row(tm, 18),
              test::Padded("      Choice => /MAIL or /QUIT and/or <CR> <= Indexs one line", 80));
    EXPECT_EQ(Row(tm, 19), std::string(80, ' '));
    return;
  }
  const std::string copies = tm.ReadFile("MailCntl.dat");
  ASSERT_EQ(copies.size(), 4681u * 118);
  int sent = 0;
  for (int k = 1; k <= 4681; ++k)
    sent += copies.substr((k - 1) * 118 + 37, 22) == "All Lost Trov Players!";
  EXPECT_EQ(sent, c.players);
  EXPECT_EQ(copies.substr(4 * 118 + 37, 22), "All Lost Trov Players!");  // slot 5
}

INSTANTIATE_TEST_SUITE_P(Cases, IndexLimit, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LimitCase>& param_info) {
                           std::string name;
                           for (char ch : std::string(param_info.param.name)) {
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           }
                           return name;
                         });

TEST(IndexLimitOneLetter, AFullIndexEndsInOverflowWithTheMailFilesAsTheyWere) {
  TestMachine tm;
  tm.cx.state.SysopNumber = 1;
  std::string index, text;
  WriteIndex(tm, 4681, {}, index, text);
  const std::string log = LogOf(2);
  tm.WriteFile("Trov.Log", log);
  int log_file = OpenUserLog(tm.files);
  tm.keyboard.Type("Notice\rThe well is dry.\r/M\r");
  std::array<std::string, 7> record;
  try {
    SendMailToUser(tm.cx, log_file, 2);
    ADD_FAILURE() << "sending raised no failure";
  } catch (const Failure& failure) {
    record = WriteErrorRecord(tm.cx, failure).lines;
  }
  tm.files.CloseAll();
  EXPECT_EQ(record[5], "  Runtime Reported --- Error #= 6 ..... Overflow");
  EXPECT_EQ(tm.ReadFile("MailCntl.dat"), index);
  EXPECT_EQ(tm.ReadFile("Mail.dat"), text);
  EXPECT_EQ(tm.ReadFile("Trov.Log"), log);
}

}  // namespace
}  // namespace trov

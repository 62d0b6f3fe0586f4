// The index's limit: slot 4,682 would need line records 32,768 to 32,774,
// which FirstLine and LastLine (16-bit) cannot hold. Such a letter ends the
// program with error 6 before any byte of it is written.

#include <gtest/gtest.h>

#include <string>

#include "mail/hand_made_mail.h"
#include "mail/send_mail.h"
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

// `letters` slots in use, each with its seven lines.
void WriteIndex(TestMachine& tm, int letters, std::string& index, std::string& text) {
  for (int k = 1; k <= letters; ++k) {
    index += EntryBytes(InSlot(k, IndexEntry{.to_user = 2, .to_name = "Wren", .topic = "Old"}));
    text += LinesBytes({"old letter"});
  }
  tm.WriteFile("MailCntl.dat", index);
  tm.WriteFile("Mail.dat", text);
}

// The failure reaches the error record as the program's one failure path writes it.
std::array<std::string, 7> SendAndRecord(TestMachine& tm) {
  tm.keyboard.Type("Notice\rThe well is dry.\r/M\r");
  try {
    SendMailToAll(tm.cx);
  } catch (const Failure& failure) {
    return WriteErrorRecord(tm.cx, failure).lines;
  }
  ADD_FAILURE() << "sending raised no failure";
  return {};
}

TEST(IndexLimit, AFullIndexEndsInOverflowWithTheMailFilesAsTheyWere) {
  TestMachine tm;
  tm.cx.state.SysopNumber = 1;
  std::string index, text;
  WriteIndex(tm, 4681, index, text);
  std::string log = UserBytes(1, "SYSOP", 0, 1) + UserBytes(1, "Wren", 1, 2);
  tm.WriteFile("Trov.Log", log);

  std::array<std::string, 7> record = SendAndRecord(tm);

  EXPECT_EQ(record[5], "  Runtime Reported --- Error #= 6 ..... Overflow");
  EXPECT_EQ(tm.ReadFile("MailCntl.dat"), index);
  EXPECT_EQ(tm.ReadFile("Mail.dat"), text);
  EXPECT_EQ(tm.ReadFile("Trov.Log"), log);  // no MailWaiting set for the copy never written
}

// One slot left: the first player's copy takes slot 4,681 (lines 32,761 to
// 32,767); the second player's would need slot 4,682 and is not begun.
TEST(IndexLimit, TheCopiesBeforeTheLimitStayAndTheNextIsNotBegun) {
  TestMachine tm;
  tm.cx.state.SysopNumber = 1;
  std::string index, text;
  WriteIndex(tm, 4680, index, text);
  std::string sysop = UserBytes(1, "SYSOP", 0, 1);
  std::string wren = UserBytes(1, "Wren", 1, 2);
  tm.WriteFile("Trov.Log", sysop + wren);

  std::array<std::string, 7> record = SendAndRecord(tm);

  EXPECT_EQ(record[5], "  Runtime Reported --- Error #= 6 ..... Overflow");
  IndexEntry copy{.from_user = 1, .to_user = 1, .to_name = "All Lost Trov Players!",
                  .topic = "Notice"};
  EXPECT_EQ(tm.ReadFile("MailCntl.dat"), index + EntryBytes(InSlot(4681, copy)));
  EXPECT_EQ(tm.ReadFile("Mail.dat"), text + LinesBytes({"The well is dry."}));
  EXPECT_EQ(tm.ReadFile("Trov.Log"), test::WithMailWaiting(sysop, 1) + wren);
}

}  // namespace
}  // namespace trov

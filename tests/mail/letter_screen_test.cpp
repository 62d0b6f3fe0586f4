/*
 * Draws one letter for index entries whose line span breaks the rule of seven records per slot,
 * and compares the screen with a stored picture. The cases differ in the span alone: the machine
 * is new and Mail.dat holds the same twenty records each time. The drawing must leave Mail.dat as
 * it was and no file open.
 */
#include "mail/letter_screen.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mail/hand_made_mail.h"
#include "support/expected_screen.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::EntryBytes;
using test::LineBytes;

// Game data may break the slot rule: whatever span the index names, each
// row shows the record of its own number, or nothing where Mail.dat has none.
TEST(LetterScreen, ASpanOffTheSlotRuleShowsItsOwnRecordsAsFarAsTheScreenHolds) {
  struct Case {
    const char* what;
    // Both ends belong to the span: 3 to 5 is three lines, 2 to 21 is twenty.
    int first_line;
    int last_line;
    const char* screen;
  };
  const std::vector<Case> cases = {
      {"three lines", 3, 5, "mail/screens/letter_span_short.txt"},
      {"twenty lines, fourteen fit", 2, 21, "mail/screens/letter_span_long.txt"},
      {"last before first", 9, 4, "mail/screens/letter_span_reversed.txt"},
      {"past the end of Mail.dat", 18, 24, "mail/screens/letter_span_past_end.txt"},
      {"from below record 1", -1, 2, "mail/screens/letter_span_before_start.txt"},
  };
  std::string text;
  // The text of a record tells its number, so a row drawn from a wrong record shows in the
  // comparison. Of the span 18 to 24, records exist for the first three lines.
  for (int r = 1; r <= 20; ++r) text += LineBytes("Record " + std::to_string(r));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestMachine tm;
    tm.WriteFile("Mail.dat", text);
    MailCntlRecord index = DecodeMailCntl(EntryBytes({.from_user = 1,
                                                      .to_user = 3,
                                                      .from_name = "SYSOP",
                                                      .to_name = "Gandalf",
                                                      .sent_date = "05-17-2026",
                                                      .topic = "Odd span",
                                                      .first_line = c.first_line,
                                                      .last_line = c.last_line}));
    DrawLetterScreen(tm.cx, false, 1, 1, index, false);
    EXPECT_TRUE(test::ScreenMatches(tm.screen, c.screen));
    EXPECT_EQ(tm.ReadFile("Mail.dat"), text);
    EXPECT_EQ(tm.files.FreeFile(), 1);
  }
}

}  // namespace
}  // namespace trov

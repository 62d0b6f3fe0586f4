// The traces a stopped run leaves, each laid out by hand in a small game:
// what is found, the line each mend reports, and the files once mended. A
// second look after the mends must find nothing.

#include "mail/mend_traces.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "mail/hand_made_mail.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::IndexBytes;
using test::LetterLines;
using test::TestMachine;
using test::UserBytes;
using test::WithMailWaiting;

// The sysop (1), Ann (2) and Bo (3) in use, record 4 a deleted player's;
// each in use has a letter waiting and the flag up.
const std::string kSysop = UserBytes(1, "SYSOP", 1, 1);
// The second argument is the name, the third the mail flag and the fourth a number of the record's
// own. All four users must be defined before kLog, because globals in one source file are built in
// the order they stand.
const std::string kAnn = UserBytes(1, "Ann", 1, 2);
const std::string kBo = UserBytes(1, "Bo", 1, 3);
const std::string kGone = UserBytes(0, "Gone", 0, 4);
// A user's number is the position of the record here, so user 4 is the deleted one and user 9,
// used in a case below, lies past the end.
const std::string kLog = kSysop + kAnn + kBo + kGone;

// Letter `id` in slot k, with its own lines.
std::string Slot(int k, int id, int from, int to, int in_use = 1) {
  // The last argument is the first text line of the slot: 1 for slot 1, 8 for slot 2, 15 for slot
  // 3. Two slots holding the same letter therefore still differ in this field.
  return IndexBytes(in_use, id, from, to, 7 * k - 6);
}

// Slots 1 to 3: letters to the sysop, Ann and Bo.
const std::string kIndex = Slot(1, 1, 2, 1) + Slot(2, 2, 3, 2) + Slot(3, 3, 1, 3);
// The texts stand in slot order, so each letter's lines fall where its index entry points. A case
// that adds slots must add as many blocks of lines.
const std::string kText = LetterLines(1) + LetterLines(2) + LetterLines(3);

// k counts from 1: with a length of 118, record 2 starts at byte 118 and record 3 at byte 236.
std::string Record(const std::string& file, int length, int k) {
  return file.substr(static_cast<size_t>((k - 1) * length), static_cast<size_t>(length));
}

// Clears just the two-byte in-use word. Comparing a mended record with this shows that every other
// byte of the freed slot was left alone.
std::string Freed(std::string record) {
  record[0] = record[1] = '\0';
  return record;
}

// One row of the table: lay_out writes the game, lines is what the search must report, and check
// looks at the files after the mends. The functions run inside the test, each row on a machine of
// its own.
struct MendCase {
  const char* name;
  std::function<void(TestMachine&)> lay_out;
  std::vector<std::string> lines;  // the mends, in order; none for a game without traces
  std::function<void(TestMachine&)> check;
};

// Makes the TrovData folder along with the three main files, since several cases then put memory
// or work files into it.
void Game(TestMachine& tm, const std::string& log, const std::string& index,
          const std::string& text) {
  std::filesystem::create_directories(tm.dir / "TrovData");
  tm.WriteFile("Trov.Log", log);
  tm.WriteFile("MailCntl.dat", index);
  tm.WriteFile("Mail.dat", text);
}

const MendCase kCases[] = {
    {"a game without traces",
     [](TestMachine& tm) {
       // Game2.dat belongs to Ann, who is in use, so even a present memory file must not count as
       // a trace here.
       Game(tm, kLog, kIndex, kText);
       tm.WriteFile("TrovData/Game2.dat", "ann's");
     },
     {},
     [](TestMachine& tm) {
       EXPECT_EQ(tm.ReadFile("MailCntl.dat"), kIndex);
       EXPECT_EQ(tm.ReadFile("Trov.Log"), kLog);
       EXPECT_EQ(tm.ReadFile("TrovData/Game2.dat"), "ann's");
     }},
    {"a letter in two slots keeps the lower",
     [](TestMachine& tm) {
       // A pass stopped after writing letter 3 into the hole at slot 2.
       Game(tm, kLog, Slot(1, 1, 2, 1) + Slot(2, 3, 1, 3) + Slot(3, 3, 1, 3),
            LetterLines(1) + LetterLines(3) + LetterLines(3));
     },
     {"  Mended: slot 3 freed, a second copy of the letter in slot 2"},
     [](TestMachine& tm) {
       // Slots 2 and 3 name different first lines, 8 and 15, yet count as one letter because the
       // rest of the entry and the text agree. The lower slot stays whole, and the upper loses
       // only its in-use word.
       std::string index = tm.ReadFile("MailCntl.dat");
       EXPECT_EQ(Record(index, 118, 2), Slot(2, 3, 1, 3));
       EXPECT_EQ(Record(index, 118, 3), Freed(Slot(3, 3, 1, 3)));
       // Freeing a slot does not touch its text: the second copy's lines remain in Mail.dat.
       EXPECT_EQ(tm.ReadFile("Mail.dat"), LetterLines(1) + LetterLines(3) + LetterLines(3));
     }},
    {"letters alike but for their lines are two",
     [](TestMachine& tm) {
       // The two entries are as alike as those of the case above, but their texts differ, so
       // neither may be freed. A search that compared the index alone would lose a letter here.
       Game(tm, kLog, Slot(1, 3, 1, 3) + Slot(2, 3, 1, 3), LetterLines(3) + LetterLines(4));
     },
     {},
     [](TestMachine& tm) {
       EXPECT_EQ(tm.ReadFile("MailCntl.dat"), Slot(1, 3, 1, 3) + Slot(2, 3, 1, 3));
     }},
    {"letters of a deleted player go, those of users the log lacks stay",
     [](TestMachine& tm) {
       // Slot 4 is to the deleted user and slot 5 is from that user, so either side is enough to
       // free a letter. Users 0 and 9 have no record in the four-record log, which is not the same
       // as being deleted, so slots 6 and 7 stay.
       Game(tm, kLog,
            kIndex + Slot(4, 4, 1, 4) + Slot(5, 5, 4, 2) + Slot(6, 6, 0, 2) + Slot(7, 7, 2, 9),
            kText + LetterLines(4) + LetterLines(5) + LetterLines(6) + LetterLines(7));
     },
     {"  Mended: slot 4 freed, a letter of user 4, who was deleted",
      "  Mended: slot 5 freed, a letter of user 4, who was deleted"},
     [](TestMachine& tm) {
       std::string index = tm.ReadFile("MailCntl.dat");
       EXPECT_EQ(index, kIndex + Freed(Slot(4, 4, 1, 4)) + Freed(Slot(5, 5, 4, 2)) +
                            Slot(6, 6, 0, 2) + Slot(7, 7, 2, 9));
       EXPECT_EQ(tm.ReadFile("Trov.Log"), kLog);  // Ann's flag stays for her other letters
     }},
    {"a flag goes up for a letter waiting, and one without a letter stays",
     [](TestMachine& tm) {
       // Only the sysop has a letter. Ann and Bo have their flags up with nothing waiting, and the
       // expected log, equal to kLog, shows that the mend raises flags but does not lower them.
       Game(tm, WithMailWaiting(kSysop, 0) + kAnn + kBo + kGone, Slot(1, 1, 2, 1), LetterLines(1));
     },
     {"  Mended: mail flag of user 1 set, a letter waits"},
     [](TestMachine& tm) { EXPECT_EQ(tm.ReadFile("Trov.Log"), kLog); }},
    {"the memory file of a deleted player goes",
     [](TestMachine& tm) {
       Game(tm, kLog, kIndex, kText);
       // The capitals show that the name is matched without regard to case, and the reported line
       // keeps the spelling found on disk. The other three must survive: user 2 is in use, 04 is
       // not how the number is written, and 9 is past the log.
       tm.WriteFile("TrovData/GAME4.DAT", "gone's");
       tm.WriteFile("TrovData/Game2.dat", "ann's");
       tm.WriteFile("TrovData/Game04.dat", "no name of the program's");
       tm.WriteFile("TrovData/Game9.dat", "past the log");
     },
     {"  Mended: TrovData\\GAME4.DAT removed, the memory of deleted user 4"},
     [](TestMachine& tm) {
       EXPECT_FALSE(std::filesystem::exists(tm.dir / "TrovData/GAME4.DAT"));
       EXPECT_EQ(tm.ReadFile("TrovData/Game2.dat"), "ann's");
       EXPECT_EQ(tm.ReadFile("TrovData/Game04.dat"), "no name of the program's");
       EXPECT_EQ(tm.ReadFile("TrovData/Game9.dat"), "past the log");
     }},
    {"work files of stopped runs go, a link without what it points at",
     [](TestMachine& tm) {
       Game(tm, kLog, kIndex, kText);
       tm.WriteFile("Mail.dat.Ab3dEf6hIj9L.trovutil-copy", "half a copy");
       tm.WriteFile("Trov.Log.trovutil-restore", "staged");
       tm.WriteFile("TrovData/Game2.dat.x7Qz.trovutil-restore", "staged");
       tm.WriteFile("outside", "kept");
       // The link is made last but reported first, so the expected order does not follow the order
       // of creation. Its target lies outside the pattern and must keep its contents.
       std::filesystem::create_symlink(tm.dir / "outside", tm.dir / "Junk1.dat.Zz.trovutil-copy");
       // A folder whose name ends like a work file is neither reported nor removed.
       std::filesystem::create_directories(tm.dir / "TrovData/folder.trovutil-copy");
     },
     {"  Mended: removed leftover Junk1.dat.Zz.trovutil-copy",
      "  Mended: removed leftover Mail.dat.Ab3dEf6hIj9L.trovutil-copy",
      "  Mended: removed leftover Trov.Log.trovutil-restore",
      "  Mended: removed leftover TrovData\\Game2.dat.x7Qz.trovutil-restore"},
     [](TestMachine& tm) {
       for (const char* name :
            {"Mail.dat.Ab3dEf6hIj9L.trovutil-copy", "Trov.Log.trovutil-restore",
             "TrovData/Game2.dat.x7Qz.trovutil-restore", "Junk1.dat.Zz.trovutil-copy"}) {
         // symlink_status looks at the link itself. A plain exists() follows it, and would call a
         // link that was left behind gone if its target had been deleted.
         EXPECT_FALSE(std::filesystem::symlink_status(tm.dir / name).type() !=
                      std::filesystem::file_type::not_found)
             << name;
       }
       EXPECT_EQ(tm.ReadFile("outside"), "kept");
       EXPECT_TRUE(std::filesystem::is_directory(tm.dir / "TrovData/folder.trovutil-copy"));
       EXPECT_EQ(tm.ReadFile("MailCntl.dat"), kIndex);
     }},
};

class MendTracesCase : public testing::TestWithParam<MendCase> {};

// Finding and mending are separate steps: FindTraces only lists, MendLine words each trace, and
// MendTraces works from that list. The lines are compared before any mend, so a wrong search shows
// up as such and not as a wrong file afterwards.
TEST_P(MendTracesCase, EachTraceIsFoundReportedAndMended) {
  const MendCase& c = GetParam();
  TestMachine tm;
  c.lay_out(tm);
  std::vector<Trace> traces = FindTraces(tm.files);
  std::vector<std::string> lines;
  for (const Trace& trace : traces) lines.push_back(MendLine(trace));
  EXPECT_EQ(lines, c.lines);

  tm.cx.state.AutoMode = 1;
  MendTraces(tm.cx, traces);
  c.check(tm);
  // Searching again catches a mend that reports success without removing its cause, or that makes
  // a new trace while removing another.
  EXPECT_TRUE(FindTraces(tm.files).empty()) << "a mend left its trace";
  EXPECT_EQ(tm.files.FreeFile(), 1) << "a file was left open";
  // The report shows every line, in order.
  std::string screen;
  // The line break between rows keeps an expected line from matching text that runs over from one
  // row to the next.
  for (int r = 1; r <= 25; ++r) screen += std::string(tm.screen.RowText(r)) + "\n";
  for (const std::string& line : c.lines) EXPECT_NE(screen.find(line), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Traces, MendTracesCase, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MendCase>& param_info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "a game without traces" becomes a_game_without_traces. Two
                           // cases must not come out the same after this.
                           std::string name;
                           for (char ch : std::string(param_info.param.name)) {
                             // The cast matters because isalnum is undefined for negative values,
                             // which a plain char can hold.
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           }
                           return name;
                         });

// The trace is the sysop's lowered flag with a letter waiting. The mended log proves the work was
// done, and equal screens before and after prove that nothing was shown.
TEST(MendTraces, OutsideTheReportTheMendsAreSilentAndARunMendsOnce) {
  TestMachine tm;
  Game(tm, WithMailWaiting(kSysop, 0) + kAnn + kBo + kGone, Slot(1, 1, 2, 1), LetterLines(1));
  std::string before;
  for (int r = 1; r <= 25; ++r) before += std::string(tm.screen.RowText(r));
  MendTracesOnce(tm.cx);
  EXPECT_EQ(tm.ReadFile("Trov.Log"), kLog);
  std::string after;
  for (int r = 1; r <= 25; ++r) after += std::string(tm.screen.RowText(r));
  EXPECT_EQ(after, before);

  // A trace made after the run's mends is left to the next run.
  tm.WriteFile("Trov.Log", WithMailWaiting(kSysop, 0) + kAnn + kBo + kGone);
  // The same trace is put back and must survive the second call, so the result depends on the
  // earlier call and not on what the files hold.
  MendTracesOnce(tm.cx);
  EXPECT_EQ(tm.ReadFile("Trov.Log"), WithMailWaiting(kSysop, 0) + kAnn + kBo + kGone);
}

}  // namespace
}  // namespace trov

// A letter to all, stopped at every file call: by a kill (the files as they
// were when the call came) and by a failure (the files as the failed call left
// them). The game has more players than one step of copies and free slots
// among letters in use, so the stops fall inside runs of slots, between runs
// and between steps. Either way the three files must agree: every letter in
// use is whole with its own seven lines, no old letter is lost, and a player
// whose mail flag the run set has a copy.

#include <gtest/gtest.h>

#include <algorithm>

#include <cerrno>
#include <iostream>
#include <string>
#include <vector>

#include "mail/hand_made_mail.h"
#include "mail/send_mail.h"
#include "reliability/fault_game.h"
#include "reliability/fault_host.h"
#include "reliability/mail_letters.h"
#include "reliability/next_run.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::FaultHost;
using test::FaultKind;
using test::FileTree;
using test::HostCall;
using test::MailLetters;
using test::TestMachine;

constexpr int kRecords = 220;  // every seventh free: about 190 players, two steps
constexpr int kSlots = 60;     // every third free

bool IsFreeRecord(int n) { return n > 1 && n % 7 == 0; }

std::string Log() {
  std::string log;
  for (int n = 1; n <= kRecords; ++n) {
    log +=
        test::UserBytes(IsFreeRecord(n) ? 0 : 1, n == 1 ? "SYSOP" : "Player " + std::to_string(n),
                        n % 5 == 0 ? 1 : 0, static_cast<unsigned>(n));
  }
  return log;
}

const std::string kLog = Log();

struct Mail {
  std::string index, text;
};

Mail OldMail() {
  Mail mail;
  for (int k = 1; k <= kSlots; ++k) {
    mail.index += test::IndexBytes(k % 3 == 0 ? 0 : 1, k, 1 + k % 9, 2 + k % 11, 7 * k - 6);
    mail.text += test::LetterLines(k);
  }
  return mail;
}

const Mail kMail = OldMail();

std::string FileOf(const FileTree& tree, const std::string& name) {
  auto it = tree.find(name);
  return it == tree.end() ? std::string() : it->second;
}

int Int16At(const std::string& bytes, size_t at) {
  return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at]) |
                                   static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// What is wrong between the log and the mail; empty when they agree.
std::string LogProblems(const FileTree& tree) {
  const std::string log = FileOf(tree, "Trov.Log");
  if (log.size() != kLog.size()) return " the log changed its length;";
  const std::string index = FileOf(tree, "MailCntl.dat");
  std::vector<bool> has_letter(kRecords + 1, false);
  for (size_t at = 0; at + 118 <= index.size(); at += 118) {
    int to = Int16At(index, at + 4);
    if (Int16At(index, at) == 1 && to >= 1 && to <= kRecords) has_letter[to] = true;
  }
  std::string problems;
  for (int n = 1; n <= kRecords; ++n) {
    size_t at = static_cast<size_t>(n - 1) * 115;
    std::string now = log.substr(at, 115);
    std::string was = kLog.substr(at, 115);
    if (now == was) continue;
    if (now != test::WithMailWaiting(was, 1)) {
      problems += " record " + std::to_string(n) + " changed beyond its flag;";
    } else if (!has_letter[n]) {
      problems += " record " + std::to_string(n) + " flagged without a letter;";
    }
  }
  return problems;
}

struct SendRun {
  test::StoppedRun stopped;
  std::vector<HostCall> calls;
  bool struck = false;
};

SendRun SendWithFault(int k, int error, FaultKind kind) {
  FaultHost host;
  TestMachine tm(host);
  tm.WriteFile("Trov.Log", kLog);
  tm.WriteFile("MailCntl.dat", kMail.index);
  tm.WriteFile("Mail.dat", kMail.text);
  tm.cx.state.SysopNumber = 1;
  tm.keyboard.Type("Notice\rThe gates close at dusk.\r/M\r");
  SendRun run;
  run.stopped = test::RunStopped(host, tm, k, error, kind, [&] { SendMailToAll(tm.cx); });
  run.calls = host.calls();
  run.struck = host.struck();
  return run;
}

TEST(SendSweep, StoppedAtAnyFileCallEveryLetterIsWholeAndEveryNewFlagHasOne) {
  const MailLetters before = test::LettersOf(kMail.index, kMail.text);
  SendRun clean = SendWithFault(0, 0, FaultKind::kOnce);
  ASSERT_FALSE(clean.stopped.failed);
  const MailLetters whole = test::LettersOf(clean.stopped.after);
  const size_t all_copies = whole.slots_of.size() - before.slots_of.size();
  ASSERT_GT(all_copies, 128u) << "one step holds every copy; the sweep would miss the steps";
  ASSERT_EQ(LogProblems(clean.stopped.after), "");
  ASSERT_NE(FileOf(clean.stopped.after, "Trov.Log"), kLog);

  const int calls = static_cast<int>(clean.calls.size());
  // The sending reads the log, the index and the letters before it writes;
  // the faults that may strike among the copies are those from the first write on.
  const int first_write =
      static_cast<int>(std::find(clean.calls.begin(), clean.calls.end(), HostCall::kWrite) -
                       clean.calls.begin()) +
      1;
  int faults = 0, mid_send = 0, next_runs = 0, in_writing = 0;
  for (int k = 1; k <= calls; ++k) {
    const HostCall call = clean.calls[static_cast<size_t>(k - 1)];
    std::vector<std::pair<FaultKind, int>> kinds = {{FaultKind::kOnce, ENOSPC},
                                                    {FaultKind::kFromThenOn, EIO}};
    if (call == HostCall::kWrite) kinds.push_back({FaultKind::kHalfWrite, ENOSPC});
    for (auto [kind, error] : kinds) {
      SCOPED_TRACE("call " + std::to_string(k) + " (" + test::HostCallName(call) + "), kind " +
                   std::to_string(static_cast<int>(kind)));
      SendRun run = SendWithFault(k, error, kind);
      ASSERT_TRUE(run.struck);
      EXPECT_TRUE(run.stopped.failed) << "a failed call went unnoticed";
      for (const FileTree* tree : {&run.stopped.at_kill, &run.stopped.after}) {
        const char* when = tree == &run.stopped.at_kill ? "killed there" : "failed there";
        EXPECT_EQ(test::MailProblems(before, whole, test::LettersOf(*tree)), "") << when;
        EXPECT_EQ(LogProblems(*tree), "") << when;
        // The next purge sets the flags the stop left behind its copies.
        test::NextRun next = test::PurgedAgain(*tree, true);
        EXPECT_EQ(next.status, 0) << when;
        EXPECT_EQ(test::TracesLeft(next.after), "") << when << ", then purged";
        ++next_runs;
      }
      size_t copies = test::LettersOf(run.stopped.at_kill).slots_of.size() - before.slots_of.size();
      // Struck in the middle: some copies written but not all, or all of them
      // and some of their flags.
      const std::string log_now = FileOf(run.stopped.at_kill, "Trov.Log");
      bool some_flags = log_now != kLog && log_now != FileOf(clean.stopped.after, "Trov.Log");
      if ((copies > 0 && copies < all_copies) || some_flags) ++mid_send;
      ++faults;
      if (k >= first_write) ++in_writing;
    }
  }
  std::cout << "[ sweep    ] SendToAll: " << calls << " file calls, " << faults
            << " faults injected, " << in_writing << " from the first write on, " << mid_send
            << " struck with part of the copies or their flags written; " << next_runs
            << " stopped states purged again\n";
  EXPECT_GT(mid_send, in_writing / 2) << "the faults missed the copies";
}

}  // namespace
}  // namespace trov

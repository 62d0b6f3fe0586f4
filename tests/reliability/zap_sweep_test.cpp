// Deleting a player, stopped at every file call: by a kill (the files as they
// were when the call came) and by a failure (the files as the failed call left
// them). Either way the log, the mail index and the memory files must agree:
// the player is still there, or nothing of the player is left.

#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>
#include <string>
#include <vector>

#include "data/mail_files.h"
#include "data/user_log.h"
#include "mail/hand_made_mail.h"
#include "platform/files/dos_names.h"
#include "reliability/fault_game.h"
#include "reliability/fault_host.h"
#include "reliability/next_run.h"
#include "support/failure_code.h"
#include "support/test_machine.h"
#include "users/zap_user.h"

namespace trov {
namespace {

using test::FaultHost;
using test::FaultKind;
using test::FileTree;
using test::HostCall;
using test::IndexBytes;
using test::TestMachine;
using test::UserBytes;

constexpr int kSysop = 1, kPlayer = 2, kAnn = 3;

const std::string kLog =
    UserBytes(1, "SYSOP", 1, 1) + UserBytes(1, "Sable Wren", 1, 2) + UserBytes(1, "Ann", 1, 3);
// The player's letters: from the sysop, to Ann (her only one), to himself and
// from Ann; slot 3 is the one letter that is none of his.
const std::string kIndex = IndexBytes(1, 1, kSysop, kPlayer, 1) +
                           IndexBytes(1, 2, kPlayer, kAnn, 8) + IndexBytes(1, 3, kAnn, kSysop, 15) +
                           IndexBytes(1, 4, kPlayer, kPlayer, 22) +
                           IndexBytes(1, 5, kAnn, kPlayer, 29);
const std::string kPlayerMemory(80 * 42, '\xB1');
const std::string kAnnMemory(80 * 42, '\xB2');

void WriteGame(TestMachine& tm) {
  tm.WriteFile("Trov.Log", kLog);
  tm.WriteFile("MailCntl.dat", kIndex);
  std::string text;
  for (int id = 1; id <= 5; ++id) text += test::LetterLines(id);
  tm.WriteFile("Mail.dat", text);
  tm.WriteFile("TrovData/Game2.dat", kPlayerMemory);
  tm.WriteFile("TrovData/Game3.dat", kAnnMemory);
}

std::string Record(const std::string& file, int length, int k) {
  size_t at = static_cast<size_t>(k - 1) * static_cast<size_t>(length);
  return at < file.size() ? file.substr(at, static_cast<size_t>(length)) : std::string();
}

std::string Find(const FileTree& tree, const std::string& name) {
  auto it = tree.find(name);
  return it == tree.end() ? std::string() : it->second;
}

// What is wrong between the files; empty when they agree.
std::string Disagreements(const FileTree& tree) {
  std::string problems;
  const std::string log = Find(tree, "Trov.Log");
  const std::string index = Find(tree, "MailCntl.dat");
  if (log.size() != kLog.size()) problems += " the log changed its length;";
  if (Record(index, 118, 3) != Record(kIndex, 118, 3)) problems += " another letter changed;";
  if (Find(tree, "TrovData/Game3.dat") != kAnnMemory) problems += " another memory file changed;";

  const std::string player = Record(log, 115, kPlayer);
  const std::string kept = Record(kLog, 115, kPlayer);
  if (player == kept) return problems;  // still there: fewer letters or no memory file is fine
  if (player != std::string("\0\0", 2) + kept.substr(2)) {
    return problems + " the player's record is neither kept nor freed;";
  }
  for (int k = 1; k * 118 <= static_cast<int>(index.size()); ++k) {
    MailCntlRecord letter = DecodeMailCntl(Record(index, 118, k));
    if (letter.InUse == 1 && (letter.ToUser == kPlayer || letter.FromUser == kPlayer)) {
      problems += " a free record still owns letter " + std::to_string(k) + ";";
    }
  }
  for (const auto& [name, bytes] : tree) {
    if (SameNameIgnoringCase(name, "TrovData/Game2.dat")) {
      problems += " a free record still owns " + name + ";";
    }
  }
  return problems;
}

struct ZapRun {
  FileTree at_fault;
  FileTree after;
  std::vector<HostCall> calls;
  bool struck = false;
  int code = 0;
};

ZapRun ZapWithFault(int k, int error, FaultKind kind) {
  FaultHost host;
  TestMachine tm(host);
  WriteGame(tm);
  tm.cx.state.AutoMode = 1;
  int log = OpenUserLog(tm.files);
  ZapRun run;
  host.before_fault = [&] { run.at_fault = test::TreeOf(tm.dir.path()); };
  host.Arm(k, error, kind);
  run.code = test::FailureCode([&] { ZapUser(tm.cx, log, kPlayer); });
  run.calls = host.calls();
  run.struck = host.struck();
  tm.files.CloseAll();
  run.after = test::TreeOf(tm.dir.path());
  return run;
}

TEST(ZapSweep, StoppedAtAnyFileCallThePlayerIsWholeOrGoneWithoutTrace) {
  ZapRun clean = ZapWithFault(0, 0, FaultKind::kOnce);
  ASSERT_EQ(clean.code, 0);
  // The clean run must leave no trace, or the sweep would prove nothing.
  ASSERT_EQ(Disagreements(clean.after), "");
  ASSERT_NE(Record(Find(clean.after, "Trov.Log"), 115, kPlayer), Record(kLog, 115, kPlayer));

  const int calls = static_cast<int>(clean.calls.size());
  int faults = 0;
  for (int k = 1; k <= calls; ++k) {
    std::vector<std::pair<FaultKind, int>> kinds = {{FaultKind::kOnce, EIO},
                                                    {FaultKind::kFromThenOn, ENOSPC}};
    if (clean.calls[static_cast<size_t>(k - 1)] == HostCall::kWrite) {
      kinds.push_back({FaultKind::kHalfWrite, ENOSPC});
    }
    for (auto [kind, error] : kinds) {
      SCOPED_TRACE("call " + std::to_string(k) + " (" +
                   test::HostCallName(clean.calls[static_cast<size_t>(k - 1)]) + "), kind " +
                   std::to_string(static_cast<int>(kind)));
      ZapRun run = ZapWithFault(k, error, kind);
      ASSERT_TRUE(run.struck);
      EXPECT_NE(run.code, 0) << "a failed call went unnoticed";
      EXPECT_EQ(Disagreements(run.at_fault), "") << "killed there";
      EXPECT_EQ(Disagreements(run.after), "") << "failed there";
      for (const FileTree* tree : {&run.at_fault, &run.after}) {
        test::NextRun next = test::PurgedAgain(*tree, true);
        EXPECT_EQ(next.status, 0);
        EXPECT_EQ(test::TracesLeft(next.after), "")
            << (tree == &run.at_fault ? "killed there" : "failed there") << ", then purged";
      }
      ++faults;
    }
  }
  std::cout << "[ sweep    ] Zap: " << calls << " file calls, " << faults << " faults injected\n";
}

}  // namespace
}  // namespace trov

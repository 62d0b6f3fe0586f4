// Every file call of each main operation made to fail in turn, with each
// error the disk can give: the run must end in the error record (or, when
// even that cannot be written, end cleanly), and every file must be left as
// it was before the operation or as the operation had made it up to the call
// that failed, and the two mail files must agree with each other: no letter
// lost, none showing lines that are not its own.

#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "reliability/fault_game.h"
#include "reliability/fault_host.h"
#include "reliability/mail_letters.h"
#include "reliability/next_run.h"
#include "shell/error_record.h"
#include "shell/error_trap.h"
#include "shell/start_up.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::FaultHost;
using test::FaultKind;
using test::FileTree;
using test::HostCall;
using test::TestMachine;

struct Scenario {
  const char* name;
  bool unattended;
  bool idle_player;
  // Keys up to the main menu, then the operation's keys, then those that quit.
  std::string to_menu;
  std::string operation;
  // What ends the run from where `to_menu` left it.
  std::string quit = "q";
};

void PrintTo(const Scenario& s, std::ostream* out) { *out << s.name; }

// The banner takes a key; the sysop's letter from Marla is then shown and Q leaves it.
const std::string kToMenu = "xq";

const Scenario kScenarios[] = {
    {"SignOn", false, false, "", "xq"},
    {"ConverterSave", false, false, kToMenu, "c3\rs0\r"},
    {"Mirroring", false, false, kToMenu, "c3\rmyya0\r"},
    {"StatusEdit", false, false, kToMenu, "uned1250\rqq"},
    {"InventoryEdit", false, false, kToMenu, "unef3\rq\rqq"},
    {"Move", false, false, kToMenu, "unmrrqq"},
    {"Teleport", false, false, kToMenu, "unty2\rxxq"},
    {"SendToAll", false, false, kToMenu, "sNews\rHello all/M\r"},
    {"Reply", false, false, "x", "rThanks\rNoted/M\r", "qq"},
    {"MailDeletion", false, false, "x", "d", "qq"},
    {"Compaction", true, false, "", ""},
    {"Zap", false, false, kToMenu, "unzyq"},
    {"Purge", true, true, "", ""},
};

struct RunResult {
  TrapOutcome outcome;
  FileTree before;    // the game as the operation found it
  FileTree at_fault;  // as it was when the fault struck
  FileTree after;
  std::vector<HostCall> calls;
  bool struck = false;
  size_t keys_left = 0;
  bool all_closed = false;
  std::string screen;
};

RunResult RunScenario(const Scenario& s, const std::string& keys, int k, int error,
                      FaultKind kind) {
  FaultHost host;
  TestMachine tm(host);
  test::WriteFaultGame(tm, s.idle_player);
  RunResult run;
  run.before = test::TreeOf(tm.dir.path());
  host.before_fault = [&] { run.at_fault = test::TreeOf(tm.dir.path()); };
  host.Arm(k, error, kind);
  tm.keyboard.Type(keys);
  run.outcome = RunUnderErrorTrap(
      tm.cx, [&] { StartProgram(tm.cx, s.unattended); }, false);
  run.calls = host.calls();
  run.struck = host.struck();
  run.after = test::TreeOf(tm.dir.path());
  run.keys_left = tm.keyboard.pending();
  run.all_closed = tm.files.FreeFile() == 1;
  for (int r = 1; r <= 25; ++r) run.screen += std::string(tm.screen.RowText(r)) + "\n";
  return run;
}

// Line 6 of the record for each error the host gives, from the platform's table.
struct HostError {
  int error;
  const char* name;
  const char* record_line;
};

const HostError kErrors[] = {
    {ENOSPC, "ENOSPC", "  Runtime Reported --- Error #= 61 ..... Disk Full!"},
    {EACCES, "EACCES", "  Runtime Reported --- Error #= 75 ..... Path/File access error"},
    {EROFS, "EROFS", "  Runtime Reported --- Error #= 70 ..... Permission denied"},
    {EIO, "EIO", "  Runtime Reported --- Error #= 72 ..... Disk media error!"},
    {ENOENT, "ENOENT", "  Runtime Reported --- Error #= 53 ..... File not found!"},
};

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Work files a copy leaves beside its target when even deleting them fails.
bool IsCopyLeftover(const std::string& name) { return EndsWith(name, ".trovutil-copy"); }

// The files that are neither as before the run nor as at the fault.
std::string UnsettledFiles(const RunResult& run, bool leftovers_allowed) {
  std::set<std::string> names;
  for (const FileTree* tree : {&run.before, &run.at_fault, &run.after}) {
    for (const auto& [name, bytes] : *tree) names.insert(name);
  }
  names.erase(std::string(kErrorFileName));
  std::string unsettled;
  auto state = [](const FileTree& tree, const std::string& name) {
    auto it = tree.find(name);
    return it == tree.end() ? std::string("\x02<none>\x02") : it->second;
  };
  for (const std::string& name : names) {
    if (leftovers_allowed && IsCopyLeftover(name) && !run.before.count(name)) continue;
    std::string now = state(run.after, name);
    if (now != state(run.at_fault, name) && now != state(run.before, name)) {
      unsettled += " " + name;
    }
  }
  return unsettled;
}

std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// What is wrong with a run that had to end in the error record; empty when nothing.
std::string RecordProblems(const RunResult& run, const HostError& e) {
  std::string problems;
  if (!run.struck) problems += " the fault never struck;";
  if (run.outcome.status != kExitFailure) {
    problems += " exit status " + std::to_string(run.outcome.status) + ";";
  }
  if (!run.outcome.record_written) problems += " no record: " + run.outcome.for_stderr + ";";
  auto file = run.after.find(std::string(kErrorFileName));
  std::vector<std::string> lines =
      file == run.after.end() ? std::vector<std::string>{} : CrLfLines(file->second);
  if (lines.size() != 7) {
    problems += " TROVUTIL.ERR holds " + std::to_string(lines.size()) + " lines;";
  } else {
    if (lines[0] != "  ********* START OF ERROR RECORD **********") problems += " line 1;";
    if (lines[1].rfind("  On 12-23-2026 at ", 0) != 0) problems += " line 2: " + lines[1] + ";";
    if (lines[5] != e.record_line) problems += " line 6: " + lines[5] + ";";
    if (lines[6].rfind("  Error Line #=", 0) != 0) problems += " line 7: " + lines[6] + ";";
  }
  if (run.screen.find(e.record_line) == std::string::npos) problems += " not on the screen;";
  if (!run.all_closed) problems += " a file is still open;";
  return problems;
}

struct SweepCount {
  int injected = 0;
  int survived = 0;
  int next_runs = 0;    // stopped states purged again
  int with_traces = 0;  // of them, states a stop had left traces in
};

// The files a run is judged by: the game's own, without the backups and the error record.
FileTree GameFiles(FileTree tree) {
  std::erase_if(tree, [](const auto& entry) {
    return entry.first.rfind("TrovBackup", 0) == 0 || entry.first == kErrorFileName;
  });
  return tree;
}

std::string Differences(const FileTree& got, const FileTree& wanted) {
  std::string names;
  for (const auto& [name, bytes] : got) {
    auto it = wanted.find(name);
    if (it == wanted.end() || it->second != bytes) names += " " + name;
  }
  for (const auto& [name, bytes] : wanted) {
    if (!got.count(name)) names += " " + name + " (missing)";
  }
  return names;
}

// Equal but for one file more in `got`.
bool OnlyOneMoreFile(const FileTree& got, const FileTree& wanted) {
  int more = 0;
  for (const auto& [name, bytes] : got) {
    auto it = wanted.find(name);
    if (it == wanted.end())
      ++more;
    else if (it->second != bytes)
      return false;
  }
  return more == 1 && got.size() == wanted.size() + 1;
}

class FaultSweep : public testing::TestWithParam<Scenario> {};

TEST_P(FaultSweep, EveryCallAndEveryErrorEndsInTheRecordWithTheFilesWhole) {
  const Scenario& s = GetParam();
  const std::string keys = s.to_menu + s.operation + "q";
  RunResult clean = RunScenario(s, keys, 0, 0, FaultKind::kOnce);
  ASSERT_EQ(clean.outcome.status, 0) << clean.outcome.for_stderr;
  ASSERT_EQ(clean.keys_left, s.unattended ? 1u : 0u) << "the key script does not fit";
  ASSERT_TRUE(clean.all_closed);
  // The calls before the operation: those of a run that goes to the menu and quits.
  int first = 1;
  if (!s.to_menu.empty()) {
    RunResult prefix = RunScenario(s, s.to_menu + s.quit, 0, 0, FaultKind::kOnce);
    ASSERT_EQ(prefix.outcome.status, 0);
    first = static_cast<int>(prefix.calls.size()) + 1;
  }
  const int last = static_cast<int>(clean.calls.size());
  ASSERT_GT(last, first) << "the operation makes no file call";

  const test::MailLetters letters_before = test::LettersOf(clean.before);
  const test::MailLetters letters_whole = test::LettersOf(clean.after);
  SweepCount count;
  auto judge = [&](const RunResult& run, std::string problems, int k, const char* what) {
    std::string mail =
        test::MailProblems(letters_before, letters_whole, test::LettersOf(run.after));
    if (!mail.empty()) problems += " mail:" + mail;
    ++count.injected;
    if (problems.empty()) {
      ++count.survived;
      return;
    }
    ADD_FAILURE() << s.name << ": " << what << " at call " << k << " ("
                  << test::HostCallName(clean.calls[static_cast<size_t>(k - 1)]) << "):" << problems
                  << "\n"
                  << run.screen;
  };
  // The next unattended run after a stop mends what it left: no trace
  // remains, and after a purge or a compaction the game is as the
  // uninterrupted run left it.
  const FileTree whole_game = GameFiles(clean.after);
  auto next_run_problems = [&](const FileTree& stopped) {
    ++count.next_runs;
    if (!test::TracesLeft(stopped).empty()) ++count.with_traces;
    test::NextRun next = test::PurgedAgain(stopped, false);
    std::string problems;
    if (next.status != 0)
      problems += " the next run ended with " + std::to_string(next.status) + ";";
    std::string traces = test::TracesLeft(next.after);
    if (!traces.empty()) problems += " after the next run:" + traces;
    if (s.unattended) {
      std::string differ = Differences(GameFiles(next.after), whole_game);
      if (!differ.empty()) problems += " after the next run unlike a whole run:" + differ;
    }
    return problems;
  };
  for (int k = first; k <= last; ++k) {
    for (const HostError& e : kErrors) {
      RunResult run = RunScenario(s, keys, k, e.error, FaultKind::kOnce);
      if (e.error == ENOENT && clean.calls[static_cast<size_t>(k - 1)] == HostCall::kDelete &&
          run.outcome.status == 0 &&
          OnlyOneMoreFile(GameFiles(run.after), GameFiles(clean.after))) {
        // A delete told the file is gone already has done its work, and the
        // run may end as a whole run does. (The stand-in kept the file.)
        judge(run, "", k, e.name);
        continue;
      }
      std::string problems = RecordProblems(run, e);
      std::string unsettled = UnsettledFiles(run, false);
      if (!unsettled.empty()) problems += " left changed:" + unsettled;
      if (e.error == EIO) {
        std::string killed = next_run_problems(run.at_fault);
        if (!killed.empty()) problems += " killed there," + killed;
        std::string failed = next_run_problems(run.after);
        if (!failed.empty()) problems += " failed there," + failed;
      }
      judge(run, problems, k, e.name);
    }
    if (clean.calls[static_cast<size_t>(k - 1)] == HostCall::kWrite) {
      // A full disk that takes half the bytes of a write and then refuses the rest.
      RunResult run = RunScenario(s, keys, k, ENOSPC, FaultKind::kHalfWrite);
      std::string problems = RecordProblems(run, kErrors[0]);
      std::string unsettled = UnsettledFiles(run, false);
      if (!unsettled.empty()) problems += " half-written:" + unsettled;
      judge(run, problems, k, "half write");
    }
    {
      // The disk fails for good: the record cannot be written either.
      RunResult run = RunScenario(s, keys, k, EIO, FaultKind::kFromThenOn);
      std::string problems;
      if (run.outcome.status != kExitFailure) {
        problems += " exit status " + std::to_string(run.outcome.status) + ";";
      }
      if (!run.all_closed) problems += " a file is still open;";
      if (!run.outcome.record_written &&
          run.outcome.for_stderr.find("the error record could not be written") ==
              std::string::npos) {
        problems += " no word of the lost record;";
      }
      std::string unsettled = UnsettledFiles(run, true);
      if (!unsettled.empty()) problems += " left changed:" + unsettled;
      std::string next = next_run_problems(run.after);
      if (!next.empty()) problems += " disk gone there," + next;
      judge(run, problems, k, "failing disk");
    }
  }
  std::cout << "[ sweep    ] " << s.name << ": calls " << first << " to " << last << ", "
            << count.injected << " faults injected, " << count.survived << " survived; "
            << count.next_runs << " stopped states purged again, " << count.with_traces
            << " of them with traces, each mended\n";
  RecordProperty("faults_injected", count.injected);
  RecordProperty("faults_survived", count.survived);
}

INSTANTIATE_TEST_SUITE_P(MainOperations, FaultSweep, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace trov

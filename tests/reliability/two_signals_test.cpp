// Two SIGTERMs 1 ms apart at any moment of an unattended run that compacts a
// large mail file: the program itself, on a generated game. Whether it ends
// at the first signal's next wait or at the second signal, the mail files
// must agree: every letter in use sits in its slot with its own seven lines,
// and no letter is lost.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <algorithm>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "data/mail_files.h"
#include "support/child_run.h"
#include "support/game_generator.h"
#include "support/test_machine.h"

namespace trov {
namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Today() {
  std::time_t now = std::time(nullptr);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", std::localtime(&now));
  return text;
}

// The letter numbers of the generator ("Topic of letter N") in use.
std::multiset<int> LettersInUse(const std::string& index) {
  std::multiset<int> letters;
  for (size_t at = 0; at + 118 <= index.size(); at += 118) {
    MailCntlRecord r = DecodeMailCntl(std::string_view(index).substr(at, 118));
    if (r.InUse == 1) letters.insert(std::stoi(r.Topic.substr(16)));
  }
  return letters;
}

// Empty when the mail files agree and hold every letter of `before`.
std::string MailProblems(const fs::path& game, const std::multiset<int>& before) {
  std::string index = ReadWhole(game / "MailCntl.dat");
  std::string text = ReadWhole(game / "Mail.dat");
  std::string problems;
  if (index.size() % 118 != 0) problems += " the index holds part of a record;";
  if (text.size() % 57 != 0) problems += " the text holds part of a record;";
  for (size_t k = 1; k * 118 <= index.size(); ++k) {
    MailCntlRecord r = DecodeMailCntl(std::string_view(index).substr((k - 1) * 118, 118));
    if (r.InUse != 1) continue;
    int letter = std::stoi(r.Topic.substr(16));
    if (r.FirstLine != FirstLineOfSlot(k) || r.LastLine != LastLineOfSlot(k)) {
      problems += " slot " + std::to_string(k) + " points elsewhere;";
      continue;
    }
    for (int j = 1; j <= kLinesPerLetter; ++j) {
      size_t at = static_cast<size_t>(r.FirstLine - 1 + j - 1) * 57;
      std::string wanted = "Line " + std::to_string(j) + " of letter " + std::to_string(letter);
      if (at + 57 > text.size() ||
          DecodeMailLine(std::string_view(text).substr(at, 57)).Text.rfind(wanted, 0) != 0) {
        problems += " letter " + std::to_string(letter) + " in slot " + std::to_string(k) +
                    " has another's line " + std::to_string(j) + ";";
        break;
      }
    }
  }
  std::multiset<int> after = LettersInUse(index);
  for (int letter : before) {
    if (after.count(letter) == 0) problems += " letter " + std::to_string(letter) + " lost;";
  }
  return problems;
}

TEST(TwoSignals, TwoSigtermsAMillisecondApartNeverDamageACompaction) {
  test::TempDir work;
  bench::GameShape shape;
  shape.players = 60;
  shape.letters = 4000;
  shape.free_slots_pct = 50;
  shape.idle_pct = 0;  // nobody to delete: the run is the compaction
  shape.free_records_pct = 0;
  shape.memory_files = false;
  shape.today = Today();
  const fs::path pristine = work / "pristine";
  bench::WriteGame(pristine, shape);
  const std::multiset<int> before = LettersInUse(ReadWhole(pristine / "MailCntl.dat"));
  const std::string log_before = ReadWhole(pristine / "Trov.Log");

  auto fresh_game = [&](const std::string& name) {
    fs::path game = work / name;
    fs::copy(pristine, game, fs::copy_options::recursive);
    return game;
  };
  auto run_program = [](const fs::path& game) {
    return [game](int) {
      int null = open("/dev/null", O_RDWR);
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      if (chdir(game.c_str()) != 0) return 126;
      unsetenv("TERM");
      execl(TROVUTIL_BINARY, TROVUTIL_BINARY, "auto", static_cast<char*>(nullptr));
      return 127;
    };
  };

  fs::path clean = fresh_game("clean");
  test::ChildRun clean_run = test::RunInChild(run_program(clean));
  ASSERT_EQ(clean_run.status, 0);
  ASSERT_EQ(MailProblems(clean, before), "");
  ASSERT_EQ(ReadWhole(clean / "MailCntl.dat").size(), before.size() * 118) << "not compacted";
  // The shorter of two whole runs, so a run slowed by a busy machine does not
  // put every pair of signals after the end.
  fs::path clean_again = fresh_game("clean-again");
  test::ChildRun second_run = test::RunInChild(run_program(clean_again));
  ASSERT_EQ(second_run.status, 0);
  const double run_seconds = std::min(clean_run.seconds, second_run.seconds);

  constexpr int kTrials = 20;
  int ended_by_signal = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    fs::path game = fresh_game("trial" + std::to_string(trial));
    auto at = std::chrono::duration<double>(run_seconds * (trial + 0.5) / kTrials);
    test::ChildRun run = test::RunInChild(run_program(game), [&](pid_t child) {
      std::this_thread::sleep_for(at);
      kill(child, SIGTERM);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      kill(child, SIGTERM);
    });
    SCOPED_TRACE("trial " + std::to_string(trial) + ", signals at " + std::to_string(at.count()) +
                 " s");
    EXPECT_TRUE(run.status == 0 || run.status == 128 + SIGTERM) << "status " << run.status;
    if (run.status != 0) ++ended_by_signal;
    EXPECT_EQ(MailProblems(game, before), "");
    EXPECT_EQ(ReadWhole(game / "Trov.Log"), log_before);
    fs::remove_all(game);
  }
  std::cout << "[ signals  ] " << kTrials << " runs of " << run_seconds << " s, " << ended_by_signal
            << " ended by the signals\n";
  // Most runs must really have been cut into; otherwise nothing was shown.
  EXPECT_GE(ended_by_signal, kTrials / 2);
}

}  // namespace
}  // namespace trov

#pragma once
// A small game for the purge, dry run and restore tests, and the means to
// watch a run: its report as plain lines, its standard error, its files.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "reliability/fault_game.h"
#include "support/test_machine.h"

namespace trov::test {

// Start level 7, 500 turns a day; the test clock says 12-23-2026.
extern const char kPurgeConfig[];

struct GamePlayer {
  std::string name;
  std::string last_date;
  bool visitor = false;  // on the start level with nothing earned
};
struct GameLetter {
  int in_use = 1;
  int from = 0;
  int to = 0;
};

// Trov.CFG, Trov.Log, the letters (slot k in order) and a memory file for every player.
void WriteGame(TestMachine& tm, const std::vector<GamePlayer>& players,
               const std::vector<GameLetter>& letters = {});

// What the run printed, as the plain transcript gives it.
std::vector<std::string> TranscriptOf(TestMachine& tm, const std::function<void()>& run);
template <typename Run>
std::vector<std::string> Transcript(TestMachine& tm, Run&& run) {
  return TranscriptOf(tm, std::function<void()>(run));
}

// Standard error while it lives.
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  std::vector<std::string> Lines();

 private:
  std::FILE* file_;
  int saved_fd_;
};

// The game's files with TrovBackup left out, and the backups' on their own.
FileTree GameTree(const TestMachine& tm);
FileTree BackupTree(const TestMachine& tm, const std::string& stamp);
// The backup folders by name.
std::vector<std::string> BackupStamps(const TestMachine& tm);

// Status and name of each record of the log.
std::vector<std::string> LogStatus(const TestMachine& tm);

}  // namespace trov::test

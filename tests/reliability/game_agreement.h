#pragma once
// Whether the files of a game left part way through a run agree with each
// other, judged against the game before the run and after the whole run:
//
// - every letter live before and after the whole run is live with its own
//   seven lines, and every live letter is one of before or after (a letter
//   may stand in two slots);
// - each player's record is as before or as after (the mail flag aside); a
//   record freed by the run owns no live letter and no memory file; a record
//   as after the run but not as before has its memory file as after;
// - every other file of the game, rebuilt whole, is as before or as after;
// - a backup folder under its final name holds every file the whole run's
//   holds, each with the same bytes.

#include <map>
#include <set>
#include <string>

#include "reliability/crash_states.h"
#include "reliability/mail_letters.h"

namespace trov::test {

class GameAgreement {
 public:
  GameAgreement(const CrashState& before, const CrashState& whole);
  // "" when the state agrees; otherwise what does not.
  std::string Problems(const CrashState& state) const;

 private:
  std::string PlayerProblems(const CrashState& state, const std::string& index) const;
  std::string WholeFileProblems(const CrashState& state) const;
  std::string BackupProblems(const CrashState& state) const;

  MailLetters letters_before_, letters_whole_;
  std::map<std::string, std::string> before_, whole_;  // every file by name
  std::set<std::string> folders_before_, folders_whole_;
  std::map<long, std::string> memory_whole_;  // user -> memory file
};

// Each user's memory file among `names` (TrovData\GameN.dat in any case).
std::map<long, std::string> MemoryFilesOf(const std::map<std::string, int>& names);

}  // namespace trov::test

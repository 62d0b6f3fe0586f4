/*
 * Lays a saved file tree out on a fresh test machine, runs the unattended purge there and hands
 * back the resulting tree; a separate search goes through such a tree for inconsistencies. That
 * search ties the player log, the mail index and the numbered game files together by record
 * number, counted from 1, and gathers its findings in one string. It reads raw bytes at fixed
 * offsets, so the record sizes here must match the files' layout.
 */
#include "reliability/next_run.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <set>

#include "maintenance/purge_fixture.h"
#include "maintenance/unattended_purge.h"
#include "platform/failure.h"
#include "platform/files/leftover_files.h"
#include "reliability/mail_letters.h"
#include "support/test_machine.h"

namespace trov::test {
namespace {

int Int16At(const std::string& bytes, size_t at) {
  return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at]) |
                                   static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::string FileOf(const FileTree& tree, const std::string& name) {
  auto it = tree.find(name);
  return it == tree.end() ? std::string() : it->second;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

const char kConfig[] =
    "The Trov\r\n0\r\n300\r\n60\r\n1\r\nSysop Sam\r\n1\r\n40\r\n1\r\n"
    "08:00\r\n22:00\r\n1\r\n0\r\n0\r\n2400\r\n";

}  // namespace

NextRun PurgedAgain(const FileTree& stopped, bool everyone_seen_today) {
  TestMachine tm;
  bool has_config = false;
  for (const auto& [name, bytes] : stopped) {
    if (name.rfind("TrovBackup", 0) == 0) continue;
    if (bytes == kFolderMark) {
      std::filesystem::create_directories(tm.dir / name);
      continue;
    }
    std::string content = bytes;
    if (name == "Trov.Log" && everyone_seen_today) {
      // Records are 115 bytes, so the date must be exactly ten characters or the records after it
      // would shift.
      for (size_t at = 0; at + 115 <= content.size(); at += 115) {
        content.replace(at + 33, 10, tm.cx.machine.clock.Date());
      }
    }
    // The name is compared without regard to case, so a config kept under another spelling is not
    // joined by a second one.
    has_config = has_config || Lower(name) == "trov.cfg";
    tm.WriteFile(name, content);
  }
  if (!has_config) tm.WriteFile("Trov.CFG", kConfig);
  NextRun run;
  tm.cx.state.AutoMode = 1;
  try {
    run.status = RunUnattendedPurge(tm.cx);
  } catch (const Failure&) {
    // A purge that throws counts as status 1, and its files are still closed and collected below.
    run.status = 1;
  }
  tm.files.CloseAll();
  run.after = GameTree(tm);
  return run;
}

std::string TracesLeft(const FileTree& game) {
  std::string problems;
  for (const auto& [name, bytes] : game) {
    if (IsLeftoverWorkName(std::filesystem::path(name).filename().string())) {
      problems += " " + name + " left;";
    }
  }
  MailLetters letters = LettersOf(game);
  for (const auto& [letter, slots] : letters.slots_of) {
    if (slots.size() > 1) {
      problems += " a letter in slots " + std::to_string(slots[0]) + " and " +
                  std::to_string(slots[1]) + ";";
    }
  }
  const std::string log = FileOf(game, "Trov.Log");
  const long records = static_cast<long>(log.size() / 115);
  // Callers must test in_log first, since user 0 would wrap round to a huge offset.
  auto status = [&](long user) { return Int16At(log, static_cast<size_t>(user - 1) * 115); };
  auto in_log = [&](long user) { return user >= 1 && user <= records; };
  const std::string index = FileOf(game, "MailCntl.dat");
  std::set<long> waiting;
  for (size_t at = 0; at + 118 <= index.size(); at += 118) {
    if (Int16At(index, at) != 1) continue;
    long from = Int16At(index, at + 2), to = Int16At(index, at + 4);
    for (long user : {from, to}) {
      if (in_log(user) && status(user) != 1) {
        problems += " free record " + std::to_string(user) + " owns letter " +
                    std::to_string(at / 118 + 1) + ";";
      }
    }
    // A set, so that a player with several letters waiting is checked and reported once.
    if (in_log(to) && status(to) == 1) waiting.insert(to);
  }
  for (long user : waiting) {
    if (Int16At(log, static_cast<size_t>(user - 1) * 115 + 91) == 0) {
      problems += " user " + std::to_string(user) + " has a letter and no flag;";
    }
  }
  for (const auto& [name, bytes] : game) {
    std::string lower = Lower(name);
    // Eighteen is the 13-character prefix, at least one digit and the 4-character ending:
    // "TrovData/Game12.dat" has 19, which leaves the two characters "12".
    if (lower.rfind("trovdata/game", 0) != 0 || lower.size() < 18) continue;
    std::string digits = lower.substr(13, lower.size() - 17);
    // Numbers with a leading zero are passed over, and the limit of six digits keeps stol in
    // range.
    if (lower.substr(lower.size() - 4) != ".dat" || digits.empty() || digits[0] == '0' ||
        digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 6) {
      continue;
    }
    long user = std::stol(digits);
    if (in_log(user) && status(user) != 1) problems += " free record owns " + name + ";";
  }
  return problems;
}

}  // namespace trov::test

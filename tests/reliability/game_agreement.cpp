/*
 * Judges a stopped state against two reference games and gathers every disagreement into one
 * string. The constructor copies the files of both references into maps by name, so Problems can
 * judge many states without rebuilding them. Problems runs the mail, player, whole-file and backup
 * checks in turn, even when an earlier one has found something. JudgedApart keeps the log and mail
 * files out of the whole-file check, because a valid mix of old and new records would match
 * neither reference.
 */
#include "reliability/game_agreement.h"

#include <algorithm>
#include <cctype>

#include "data/mail_files.h"
#include "data/user_record.h"

namespace trov::test {
namespace {

constexpr size_t kRecord = kUserRecordLength;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

bool EndsWith(const std::string& text, const std::string& end) {
  // The size test comes first because the subtraction would wrap round for a text shorter than the
  // ending.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Files judged record by record, or not at all: the program's work files,
// the error record, and the backups (judged whole, as folders).
bool JudgedApart(const std::string& name) {
  std::string lower = Lower(name);
  return lower == "trov.log" || lower == "mailcntl.dat" || lower == "mail.dat" ||
         lower == "trovutil.err" || lower == "trovutil.rst" || StartsWith(lower, "junk") ||
         EndsWith(lower, ".trovutil-copy") || EndsWith(lower, ".trovutil-restore") ||
         StartsWith(lower, "trovbackup/");
}

std::map<std::string, std::string> AllFiles(const CrashState& state) {
  std::map<std::string, std::string> files;
  for (const auto& [name, file] : state.files()) files[name] = state.Content(name);
  return files;
}

const std::string* Find(const std::map<std::string, std::string>& files, const std::string& name) {
  // Null means there is no such file, which an empty string could not tell from an empty file. The
  // pointer leads into the map, so it must not outlive it.
  auto it = files.find(name);
  return it == files.end() ? nullptr : &it->second;
}

// A record with its mail flag cleared: the flag may lag behind the letters.
std::string WithoutFlag(std::string_view bytes) {
  // Both sides of a comparison must pass through here, or a differing flag alone would make the
  // records unequal.
  UserRecord record = DecodeUserRecord(bytes);
  record.MailWaiting = 0;
  return EncodeUserRecord(record);
}

std::string RecordOf(const std::string* log, size_t k) {
  // k counts from 1: record 2 starts at kRecord and needs 2 * kRecord bytes. An absent or shorter
  // log gives "", which PlayerProblems takes as no such record.
  if (!log || log->size() < k * kRecord) return "";
  return log->substr((k - 1) * kRecord, kRecord);
}

std::string FolderOf(const std::string& name) {
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? "" : name.substr(0, slash);
}

}  // namespace

std::map<long, std::string> MemoryFilesOf(const std::map<std::string, int>& names) {
  std::map<long, std::string> memory;
  for (const auto& [name, file] : names) {
    // The least length is 13 for the prefix, 1 digit and 4 for the ending. "TrovData/Game12.dat"
    // has 19 characters, so 2 are taken from position 13 and the key is 12.
    if (name.size() < 18 || Lower(name.substr(0, 13)) != "trovdata/game" ||
        Lower(name.substr(name.size() - 4)) != ".dat") {
      continue;
    }
    std::string digits = name.substr(13, name.size() - 17);
    // std::stol would accept a sign or leading spaces and throw on letters, so only plain digits
    // may reach it.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    memory[std::stol(digits)] = name;
  }
  return memory;
}

GameAgreement::GameAgreement(const CrashState& before, const CrashState& whole)
    : letters_before_(LettersOf(before.Content("MailCntl.dat"), before.Content("Mail.dat"))),
      letters_whole_(LettersOf(whole.Content("MailCntl.dat"), whole.Content("Mail.dat"))),
      before_(AllFiles(before)),
      whole_(AllFiles(whole)),
      folders_before_(before.folders()),
      folders_whole_(whole.folders()),
      memory_whole_(MemoryFilesOf(whole.files())) {}

std::string GameAgreement::Problems(const CrashState& state) const {
  std::string index = state.Content("MailCntl.dat");
  std::string problems =
      MailProblems(letters_before_, letters_whole_, LettersOf(index, state.Content("Mail.dat")));
  problems += PlayerProblems(state, index);
  problems += WholeFileProblems(state);
  problems += BackupProblems(state);
  return problems;
}

std::string GameAgreement::PlayerProblems(const CrashState& state, const std::string& index) const {
  const std::string* log_before = Find(before_, "Trov.Log");
  const std::string* log_whole = Find(whole_, "Trov.Log");
  if (!log_before && !log_whole) return "";
  std::string log = state.Content("Trov.Log");
  std::string problems;
  // With 10 records before and 12 after, a log of 11 is reported.
  if ((!log_before || log.size() != log_before->size()) &&
      (!log_whole || log.size() != log_whole->size())) {
    problems += " Trov.Log is " + std::to_string(log.size()) + " bytes long;";
  }
  // Who the live letters concern.
  std::set<long> has_mail;
  // Sender and addressee both count, so a freed player who only wrote a live letter is reported
  // too.
  for (size_t at = 0; at + kMailCntlRecordLength <= index.size(); at += kMailCntlRecordLength) {
    std::string_view bytes(index.data() + at, kMailCntlRecordLength);
    if (!IsLetterInUse(bytes)) continue;
    MailCntlRecord letter = DecodeMailCntl(bytes);
    has_mail.insert(letter.ToUser);
    has_mail.insert(letter.FromUser);
  }
  const std::map<long, std::string> memory_of = MemoryFilesOf(state.files());
  auto memory_file = [](const std::map<long, std::string>& files, long user) {
    auto it = files.find(user);
    return it == files.end() ? std::string() : it->second;
  };
  for (size_t k = 1; k * kRecord <= log.size(); ++k) {
    std::string record = log.substr((k - 1) * kRecord, kRecord);
    // A record past the end of the old log has an empty `before`, so it can only pass as after the
    // run.
    std::string before = RecordOf(log_before, k), whole = RecordOf(log_whole, k);
    std::string plain = WithoutFlag(record);
    bool as_before = !before.empty() && plain == WithoutFlag(before);
    bool as_whole = !whole.empty() && plain == WithoutFlag(whole);
    const std::string player = " record " + std::to_string(k);
    if (!as_before && !as_whole) {
      problems += player + " is neither as before nor as after the run;";
      continue;
    }
    std::string memory = memory_file(memory_of, static_cast<long>(k));
    // A record that was free before the run is not asked about letters or a memory file.
    bool freed = DecodeUserRecord(record).Status == 0 && !before.empty() &&
                 DecodeUserRecord(before).Status != 0;
    if (freed) {
      if (has_mail.count(static_cast<long>(k))) problems += player + " is free but has letters;";
      if (!memory.empty()) problems += player + " is free but " + memory + " is left;";
    }
    // A record the run left unchanged fits both sides and says nothing about its memory file,
    // which WholeFileProblems judges.
    if (as_whole && !as_before) {
      // The record's change relies on the memory file as the run left it.
      std::string whole_memory = memory_file(memory_whole_, static_cast<long>(k));
      // Having no memory file is right only if the whole run left none. Files are paired by user
      // number, so a name in another case still matches; at() finds its entry because both maps
      // come from the same state.
      bool same = memory.empty()
                      ? whole_memory.empty()
                      : (!whole_memory.empty() && state.Content(memory) == whole_.at(whole_memory));
      if (!same) problems += player + " is as after the run but its memory file is not;";
    }
  }
  return problems;
}

std::string GameAgreement::WholeFileProblems(const CrashState& state) const {
  std::set<std::string> names;
  for (const auto& [name, bytes] : before_) names.insert(name);
  for (const auto& [name, bytes] : whole_) names.insert(name);
  // The state's own names are added so that a file in neither reference is reported.
  for (const auto& [name, file] : state.files()) names.insert(name);
  std::string problems;
  for (const std::string& name : names) {
    if (JudgedApart(name)) continue;
    const std::string* before = Find(before_, name);
    const std::string* whole = Find(whole_, name);
    bool present = state.Has(name);
    if (!present) {
      // Absence is wrong only when both references have the file; otherwise the run may not have
      // made it yet, or may have removed it already.
      if (before && whole) problems += " " + name + " is gone;";
      continue;
    }
    std::string bytes = state.Content(name);
    if ((!before || bytes != *before) && (!whole || bytes != *whole)) {
      problems += " " + name + " is neither as before nor as after the run;";
    }
  }
  return problems;
}

std::string GameAgreement::BackupProblems(const CrashState& state) const {
  std::string problems;
  for (const std::string& folder : state.folders()) {
    // Only folders directly under TrovBackup are judged, and those that stood before the run are
    // skipped. A backup the state lacks altogether is no problem, since the loop sees only folders
    // that exist.
    if (FolderOf(folder) != "TrovBackup" || EndsWith(folder, ".new") ||
        folders_before_.count(folder)) {
      continue;
    }
    if (!folders_whole_.count(folder)) {
      problems += " " + folder + " is not among the whole run's backups;";
      continue;
    }
    // The slash keeps "TrovBackup/A" from taking in the files of "TrovBackup/AB".
    const std::string prefix = folder + "/";
    std::set<std::string> in_state, in_whole;
    for (const auto& [name, file] : state.files()) {
      if (StartsWith(name, prefix)) in_state.insert(name);
    }
    for (const auto& [name, bytes] : whole_) {
      if (StartsWith(name, prefix)) in_whole.insert(name);
    }
    // Names are compared before bytes, so at() below finds every name. The message gives counts
    // only; when they are equal, the names differ.
    if (in_state != in_whole) {
      problems += " " + folder + " holds " + std::to_string(in_state.size()) + " files of " +
                  std::to_string(in_whole.size()) + ";";
      continue;
    }
    for (const std::string& name : in_state) {
      if (state.Content(name) != whole_.at(name)) problems += " " + name + " is not whole;";
    }
  }
  return problems;
}

}  // namespace trov::test

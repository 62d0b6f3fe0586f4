/*
 * Writes a small game to disk and gives tests the means to watch a run on it. WriteGame builds the
 * log, the memory files and the mail so that they agree with each other. TranscriptOf and
 * StderrCapture both send output to a temporary file and read it back as lines. The remaining
 * functions read the game folder afterwards, as file trees, backup names or log records.
 */
#include "maintenance/purge_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>

#include "data/user_record.h"
#include "mail/hand_made_mail.h"
#include "platform/plain_output.h"

namespace trov::test {

// The 7 and the 500 are the level and turns WriteGame gives a visitor; change them together.
const char kPurgeConfig[] =
    "Trov\r\n1\r\n300\r\n60\r\n1\r\nSysop\r\n7\r\n500\r\n1\r\n08:00\r\n22:00\r\n1\r\n0\r\n0\r\n"
    "9600\r\n";

// Users and letter slots count from 1 in the order of the vectors, so a letter's from and to are
// positions in players.
void WriteGame(TestMachine& tm, const std::vector<GamePlayer>& players,
               const std::vector<GameLetter>& letters) {
  std::filesystem::create_directories(tm.dir / "TrovData");
  tm.WriteFile("Trov.CFG", kPurgeConfig);
  std::string log;
  for (size_t u = 1; u <= players.size(); ++u) {
    const GamePlayer& p = players[u - 1];
    UserRecord r = NewUserRecord();
    // As the game keeps it: the flag is up while a letter waits.
    for (const GameLetter& l : letters) {
      // A slot not in use raises no flag, even if it names this user.
      if (l.in_use == 1 && l.to == static_cast<int>(u)) r.MailWaiting = 1;
    }
    r.UserName = p.name;
    r.LastDate = p.last_date;
    r.LastTime = "10:00:00";
    r.Level = p.visitor ? 7 : 3;
    r.Points = p.visitor ? 0 : 50;
    r.Cash = p.visitor ? 1000 : 4000;
    r.MovesLeft = p.visitor ? 500 : 100;
    log += EncodeUserRecord(r);
  }
  tm.WriteFile("Trov.Log", log);
  for (size_t u = 1; u <= players.size(); ++u) {
    // The fill differs by user, b for user 1 and c for user 2, so a mixed-up memory file shows.
    tm.WriteFile("TrovData/Game" + std::to_string(u) + ".dat",
                 std::string(80 * 42, static_cast<char>('a' + u)));
  }
  // Without letters no mail files are written at all.
  if (letters.empty()) return;
  std::string index, text;
  for (size_t k = 1; k <= letters.size(); ++k) {
    const GameLetter& l = letters[k - 1];
    int slot = static_cast<int>(k);
    index += IndexBytes(l.in_use, slot, l.from, l.to, 7 * slot - 6);
    text += LetterLines(slot);
  }
  tm.WriteFile("MailCntl.dat", index);
  tm.WriteFile("Mail.dat", text);
}

std::vector<std::string> TranscriptOf(TestMachine& tm, const std::function<void()>& run) {
  std::FILE* out = std::tmpfile();
  {
    PlainTranscript transcript(tm.screen, out);
    tm.screen.SetObserver(&transcript);
    try {
      run();
    } catch (...) {
      // The observer is a local object, so the screen must let go of it before the exception
      // leaves this block.
      tm.screen.SetObserver(nullptr);
      std::fclose(out);
      throw;
    }
    // Text still held by the transcript has to reach the file before it is read back.
    transcript.Flush();
    tm.screen.SetObserver(nullptr);
  }
  std::rewind(out);
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) text.append(buffer, n);
  std::fclose(out);
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

StderrCapture::StderrCapture() : file_(std::tmpfile()) {
  // Sends earlier buffered text to the real standard error, so it does not land in the capture.
  std::fflush(stderr);
  saved_fd_ = dup(STDERR_FILENO);
  dup2(fileno(file_), STDERR_FILENO);
}

StderrCapture::~StderrCapture() {
  // Flushed while the descriptor still points at the temporary file; after the next line the text
  // would leak out.
  std::fflush(stderr);
  dup2(saved_fd_, STDERR_FILENO);
  close(saved_fd_);
  std::fclose(file_);
}

std::vector<std::string> StderrCapture::Lines() {
  std::fflush(stderr);
  std::rewind(file_);
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) text.append(buffer, n);
  // The duplicated descriptor shares its offset with file_. Going back to the end lets later
  // output be appended, so Lines can be called more than once.
  std::fseek(file_, 0, SEEK_END);
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

FileTree GameTree(const TestMachine& tm) {
  FileTree tree = TreeOf(tm.dir.path());
  std::erase_if(tree, [](const auto& entry) { return entry.first.rfind("TrovBackup", 0) == 0; });
  return tree;
}

FileTree BackupTree(const TestMachine& tm, const std::string& stamp) {
  return TreeOf(tm.dir / ("TrovBackup/" + stamp));
}

std::vector<std::string> BackupStamps(const TestMachine& tm) {
  std::vector<std::string> names;
  if (!std::filesystem::exists(tm.dir / "TrovBackup")) return names;
  for (const auto& entry : std::filesystem::directory_iterator(tm.dir / "TrovBackup")) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified, so the names are sorted; stamps then run from oldest to
  // newest.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> LogStatus(const TestMachine& tm) {
  std::vector<std::string> result;
  if (!tm.HasFile("Trov.Log")) return result;
  std::string log = tm.ReadFile("Trov.Log");
  // Records are 115 bytes each; a shorter tail is left out.
  for (size_t at = 0; at + 115 <= log.size(); at += 115) {
    UserRecord r = DecodeUserRecord(log.substr(at, 115));
    // The name is cut at its first blank, which drops the padding but also shortens a name of two
    // words.
    result.push_back(std::to_string(r.Status) + " " + r.UserName.substr(0, r.UserName.find(' ')));
  }
  return result;
}

}  // namespace trov::test

/*
 * Zaps one player of three and compares the log, the mail index and the directory with what they
 * should be afterwards. ZapUser works in a fixed order: it frees the letters to and from the
 * player, corrects the other player's mail flag, deletes the memory file and last sets the
 * record's Status to 0. With AutoMode set it does so without a question; otherwise a key decides
 * first. A host that refuses to change one chosen file brings the order to light.
 */
#include "users/zap_user.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "data/user_log.h"
#include "mail/hand_made_mail.h"
#include "support/expected_screen.h"
#include "support/failure_code.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::IndexBytes;
using test::KeysExhausted;
using test::Le16;
using test::ScreenMatches;
using test::TestMachine;
using test::UserBytes;

using Names = std::set<std::string>;

constexpr int kPlayer = 2;  // Sable Wren, the one zapped

// Ann, Sable Wren and the sysop with the given mail flags, Sable Wren with `status`.
std::string Log(int ann_flag, int sable_status = 1) {
  // Sable Wren's own mail flag stays 1 in both states, since a zap changes just the Status of that
  // record.
  return UserBytes(1, "Ann", ann_flag, 1) + UserBytes(sable_status, "Sable Wren", 1, 2) +
         UserBytes(1, "SYSOP", 0, 3);
}

// Slot 1: the sysop to Sable Wren; slot 2: Sable Wren to Ann, Ann's only letter.
std::string Index(bool zapped) {
  const int in_use = zapped ? 0 : 1;
  return IndexBytes(in_use, 1, 3, kPlayer, 1) + IndexBytes(in_use, 2, kPlayer, 1, 8);
}

const std::string kMemory = std::string(80 * 42, '\xB0');

struct Game {
  TestMachine tm;
  int log = 0;

  Game() {
    tm.WriteFile("Trov.Log", Log(1));
    tm.WriteFile("MailCntl.dat", Index(false));
    tm.WriteFile("Mail.dat", test::LetterLines(1) + test::LetterLines(2));
    tm.WriteFile("TrovData/Game1.dat", kMemory);
    tm.WriteFile("TrovData/Game2.dat", kMemory);
    log = OpenUserLog(tm.files);
  }

  // Ann's flag drops to 0 because the letter in slot 2 was her only one. Mail.dat stays in the
  // list, and so does player 1's memory file.
  void ExpectZapped() {
    EXPECT_EQ(tm.ReadFile("MailCntl.dat"), Index(true));
    EXPECT_EQ(tm.ReadFile("Trov.Log"), Log(0, 0));  // same length, only Status and Ann's flag
    EXPECT_EQ(test::RegularFilesUnder(tm.dir.path()),
              (Names{"Trov.Log", "MailCntl.dat", "Mail.dat", "TrovData/Game1.dat"}));
    EXPECT_EQ(tm.ReadFile("TrovData/Game1.dat"), kMemory);
    ExpectLogStillOpen();
  }

  void ExpectUnchanged() {
    EXPECT_EQ(tm.ReadFile("MailCntl.dat"), Index(false));
    EXPECT_EQ(tm.ReadFile("Trov.Log"), Log(1));
    EXPECT_EQ(tm.ReadFile("TrovData/Game2.dat"), kMemory);
    ExpectLogStillOpen();
  }

  // Number log + 1 being free shows that the files opened along the way were closed.
  void ExpectLogStillOpen() {
    EXPECT_TRUE(tm.files.IsOpen(log));
    EXPECT_EQ(tm.files.FreeFile(), log + 1);
  }
};

TEST(ZapUser, AsksAboutThePlayerByName) {
  Game g;
  g.tm.screen.Print("the review's screen");
  EXPECT_THROW(ZapUser(g.tm.cx, g.log, kPlayer), KeysExhausted);
  EXPECT_TRUE(ScreenMatches(g.tm.screen, "users/screens/zap_question.txt"));
  EXPECT_EQ(g.tm.screen.row(), 12);
  EXPECT_EQ(g.tm.screen.column(), 53);
  g.ExpectUnchanged();
}

TEST(ZapUser, YInEitherCaseZaps) {
  for (const char* key : {"y", "Y"}) {
    SCOPED_TRACE(key);
    Game g;
    g.tm.keyboard.Type(key);
    ZapUser(g.tm.cx, g.log, kPlayer);
    EXPECT_TRUE(ScreenMatches(g.tm.screen, "users/screens/zap_zapping.txt"));
    EXPECT_EQ(g.tm.screen.row(), 13);
    EXPECT_EQ(g.tm.clock.slept_seconds(), 0);
    g.ExpectZapped();
  }
}

TEST(ZapUser, AnyOtherKeySavesThePlayer) {
  // The last two keys are two bytes beginning with a zero byte, so their length must be given:
  // built from the bare literal they would be empty strings.
  const std::vector<std::string> keys = {
      "n", "N", "\r", " ", "\x1b", "z", std::string("\0H", 2), std::string("\0\x15", 2)};
  for (const std::string& key : keys) {
    SCOPED_TRACE(testing::PrintToString(key));
    Game g;
    g.tm.keyboard.Press(key);
    ZapUser(g.tm.cx, g.log, kPlayer);
    EXPECT_TRUE(ScreenMatches(g.tm.screen, "users/screens/zap_saved.txt"));
    EXPECT_EQ(g.tm.screen.row(), 13);
    EXPECT_GE(g.tm.clock.slept_seconds(), 1.0);
    EXPECT_LT(g.tm.clock.slept_seconds(), 1.1);
    EXPECT_EQ(g.tm.keyboard.pending(), 0u);
    g.ExpectUnchanged();
  }
}

TEST(ZapUser, UnattendedItAsksNothingAndShowsNothing) {
  Game g;
  g.tm.cx.state.AutoMode = 1;
  g.tm.screen.PrintLine("  Purging players idle for more than 30 days");
  g.tm.screen.Print("  Sable Wren");
  const std::string before = test::ScreenAsUtf8(g.tm.screen);
  ZapUser(g.tm.cx, g.log, kPlayer);  // no key queued: a question would end the test
  EXPECT_EQ(test::ScreenAsUtf8(g.tm.screen), before);
  EXPECT_EQ(g.tm.screen.row(), 2);
  EXPECT_EQ(g.tm.screen.column(), 13);
  EXPECT_EQ(g.tm.clock.slept_seconds(), 0);
  g.ExpectZapped();
}

TEST(ZapUser, NoMemoryFileIsLeftWhateverThereWas) {
  struct Case {
    const char* name;
    const char* file;  // nullptr: none
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"a memory file", "TrovData/Game2.dat", kMemory},
      {"an empty one", "TrovData/Game2.dat", ""},
      {"one spelt otherwise", "TrovData/GAME2.DAT", kMemory},
      {"none", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game g;
    g.tm.cx.state.AutoMode = 1;
    // The rig's own file has to go first, or the differently spelt one would be a second file and
    // the case of none could not arise.
    std::filesystem::remove(g.tm.dir / "TrovData/Game2.dat");
    if (c.file) g.tm.WriteFile(c.file, c.bytes);
    ZapUser(g.tm.cx, g.log, kPlayer);
    g.ExpectZapped();
  }
}

TEST(ZapUser, APlayerWithoutMailFilesIsZappedAllTheSame) {
  Game g;
  g.tm.cx.state.AutoMode = 1;
  std::filesystem::remove(g.tm.dir / "MailCntl.dat");
  std::filesystem::remove(g.tm.dir / "Mail.dat");
  ZapUser(g.tm.cx, g.log, kPlayer);
  // With no index to read, Ann's flag stays 1, and the mail files are not created.
  EXPECT_EQ(g.tm.ReadFile("Trov.Log"), Log(1, 0));
  EXPECT_EQ(test::RegularFilesUnder(g.tm.dir.path()), (Names{"Trov.Log", "TrovData/Game1.dat"}));
}

// Writes to one file, or deleting it, fail as on a locked file.
class FailingHost : public PosixFiles {
 public:
  explicit FailingHost(std::string name) : name_(std::move(name)) {}
  // The open itself succeeds, so reading still works; the descriptor is remembered because WriteAt
  // is given no path.
  int Open(const std::string& path, int flags, mode_t mode) override {
    int fd = PosixFiles::Open(path, flags, mode);
    if (fd >= 0 && Fails(path)) failing_.insert(fd);
    return fd;
  }
  ssize_t WriteAt(int fd, const void* buffer, size_t size, off_t offset) override {
    if (failing_.count(fd)) {
      errno = EBUSY;
      return -1;
    }
    return PosixFiles::WriteAt(fd, buffer, size, offset);
  }
  // The system may hand the same descriptor to the next file opened, which must then be writable.
  int Close(int fd) override {
    failing_.erase(fd);
    return PosixFiles::Close(fd);
  }
  int Unlink(const std::string& path) override {
    if (Fails(path)) {
      errno = EBUSY;
      return -1;
    }
    return PosixFiles::Unlink(path);
  }

 private:
  // Comparing the end lets a path with directories in front match: TrovData/Game2.dat fits
  // Game2.dat, while Mail.dat does not fit MailCntl.dat.
  bool Fails(const std::string& path) const {
    return path.size() >= name_.size() &&
           path.compare(path.size() - name_.size(), name_.size(), name_) == 0;
  }
  std::string name_;
  std::set<int> failing_;
};

// The mail goes first, then the memory file, then the record: a failure at
// one step leaves the later ones undone, and the player in the log.
TEST(ZapUser, DeletesMailThenMemoryFileThenRecord) {
  struct Case {
    const char* failing;
    bool mail_freed;
    std::string log_after;
  };
  // With Trov.Log failing, the letters are already freed but Ann keeps her flag. With Game2.dat
  // failing, her flag is cleared too, and Sable Wren still has Status 1. The memory file survives
  // in each case, as the failure comes before or at its deletion.
  const std::vector<Case> cases = {
      {"MailCntl.dat", false, Log(1)},
      // Both letters freed; the write of Ann's flag is the first to fail.
      {"Trov.Log", true, Log(1)},
      {"Game2.dat", true, Log(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    Game g;
    // The rig opened the log through its own files; the call below needs a number from the Files
    // built on the failing host, over the same directory.
    g.tm.files.Close(g.log);
    FailingHost host(c.failing);
    Files files(host, g.tm.dir.path().string());
    Machine machine{g.tm.screen, g.tm.keyboard, g.tm.display, g.tm.clock,
                    files,       g.tm.speaker,  g.tm.printer, g.tm.notices};
    Context cx{machine, {}, {}, false};
    cx.state.AutoMode = 1;
    int log = OpenUserLog(files);
    EXPECT_EQ(test::FailureCode([&] { ZapUser(cx, log, kPlayer); }), 70);
    files.CloseAll();
    EXPECT_EQ(g.tm.ReadFile("MailCntl.dat"), Index(c.mail_freed));
    EXPECT_EQ(g.tm.ReadFile("Trov.Log"), c.log_after);
    EXPECT_EQ(g.tm.ReadFile("TrovData/Game2.dat"), kMemory);
  }
}

}  // namespace
}  // namespace trov

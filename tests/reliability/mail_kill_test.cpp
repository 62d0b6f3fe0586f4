// The two longest mail writes killed with SIGKILL at moments spread over the
// writing: the compaction of a large index by the program itself
// (`trovutil auto`) and a letter to thousands of players. After every kill
// the two mail files must agree: no letter lost, none showing lines that are
// not its own; and the next unattended run finishes the compaction.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data/user_record.h"
#include "mail/hand_made_mail.h"
#include "mail/send_mail.h"
#include "platform/signals.h"
#include "reliability/mail_letters.h"
#include "reliability/next_run.h"
#include "support/test_machine.h"
#include "users/review_fixture.h"

namespace trov {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using test::MailLetters;
using test::TestMachine;

// Moments spread evenly over each writing; every killed game is run again to
// its end, which takes about as long as a whole one.
constexpr int kKillPoints = 20;

std::string Today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", &local);
  return text;
}

// `records` log records, every eighth one free after the sysop's; all seen today.
std::string LogOfPlayers(int records) {
  std::vector<UserRecord> users;
  for (int n = 1; n <= records; ++n) {
    UserRecord user = test::Player(n == 1 ? "SYSOP" : "Player " + std::to_string(n));
    user.LastDate = Today();
    user.Points = 5000;
    user.Level = 1;
    user.MailWaiting = 1;  // a flag set without a letter stays so
    if (n > 1 && n % 8 == 0) user.Status = 0;
    users.push_back(user);
  }
  return test::LogOf(users);
}

struct MailFiles {
  std::string index;
  std::string text;
};

// `slots` index records, roughly `free_pct` of them free; every letter has a
// topic and lines of its own, between the players in use among 1 to `players`.
MailFiles LettersInSlots(int slots, int free_pct, int players) {
  MailFiles mail;
  unsigned state = 12345;
  auto next = [&] { return state = state * 1103515245u + 12345u, (state >> 16) & 0x7FFF; };
  auto player = [&] {
    int n = 1 + static_cast<int>(next()) % players;
    return n > 1 && n % 8 == 0 ? n - 1 : n;  // LogOfPlayers' free records
  };
  for (int k = 1; k <= slots; ++k) {
    test::IndexEntry entry{.in_use = static_cast<int>(next() % 100) < free_pct ? 0 : 1,
                           .from_user = player(),
                           .to_user = player(),
                           .from_name = "Sender",
                           .to_name = "Addressee",
                           .topic = "Letter " + std::to_string(k)};
    mail.index += test::EntryBytes(test::InSlot(k, entry));
    std::vector<std::string> lines;
    for (int j = 1; j <= 7; ++j) {
      lines.push_back("Letter " + std::to_string(k) + ", line " + std::to_string(j));
    }
    mail.text += test::LinesBytes(lines);
  }
  return mail;
}

std::string Read(const fs::path& path) {
  std::string bytes;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    std::fclose(file);
  }
  return bytes;
}

MailLetters LettersIn(const fs::path& dir) {
  return test::LettersOf(Read(dir / "MailCntl.dat"), Read(dir / "Mail.dat"));
}

// Size and change time of both mail files, to see the first write land.
struct MailStamp {
  std::vector<long long> fields;
  bool operator==(const MailStamp&) const = default;
};

MailStamp StampOf(const fs::path& dir) {
  MailStamp stamp;
  for (const char* name : {"MailCntl.dat", "Mail.dat"}) {
    struct stat info {};
    if (stat((dir / name).c_str(), &info) != 0) {
      stamp.fields.insert(stamp.fields.end(), {-1, -1, -1});
      continue;
    }
    stamp.fields.insert(stamp.fields.end(),
                        {info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec});
  }
  return stamp;
}

struct Watched {
  double first_write_s = -1;  // from the start, when a mail file first changed
  double end_s = 0;           // when the run ended or was killed
  bool killed = false;
  int status = -1;  // exit status when it ended by itself
};

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Waits for the child; kills it `kill_after_s` after a mail file first
// changed (never, when negative). Another signal than SIGKILL is sent twice,
// a fifth of a millisecond apart.
Watched Watch(pid_t child, const fs::path& dir, Clock::time_point start, double kill_after_s,
              int signal_number = SIGKILL) {
  Watched run;
  const MailStamp before = StampOf(dir);
  int status = 0;
  auto ended = [&] {
    run.end_s = SecondsSince(start);
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
  };
  // The first write is watched for without a pause; from then on the wait is a sleep.
  while (run.first_write_s < 0) {
    if (waitpid(child, &status, WNOHANG) == child) return ended();
    if (!(StampOf(dir) == before)) run.first_write_s = SecondsSince(start);
    if (SecondsSince(start) > 30) break;
  }
  if (kill_after_s >= 0 && run.first_write_s >= 0) {
    std::this_thread::sleep_until(
        start + std::chrono::duration_cast<Clock::duration>(
                    std::chrono::duration<double>(run.first_write_s + kill_after_s)));
    kill(child,
         signal_number);  // one that has just ended is not yet reaped, so its number is still ours
    if (signal_number != SIGKILL) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      kill(child, signal_number);
    }
  }
  while (waitpid(child, &status, WNOHANG) != child) {
    if (SecondsSince(start) > 30) {
      ADD_FAILURE() << "the run did not end within 30 seconds";
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return ended();
}

Watched RunProgram(const fs::path& dir, double kill_after_s) {
  Clock::time_point start = Clock::now();
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_RDWR);
    for (int fd : {0, 1, 2}) dup2(null, fd);
    if (chdir(dir.c_str()) == 0) execl(TROVUTIL_BINARY, "trovutil", "auto", nullptr);
    _exit(127);
  }
  return Watch(child, dir, start, kill_after_s);
}

// The delay of kill point i of n, spread over a writing that took `span_s`.
// The last tenth is left out: a run may be quicker than the one measured.
double KillDelay(int i, int n, double span_s) { return 0.9 * span_s * (i + 0.5) / n; }

// The writing's time from its first change of a mail file to its end: the
// shorter of two whole runs, the first of which may meet cold caches.
double SpanOfWriting(const Watched& first, const Watched& second) {
  return std::min(first.end_s - first.first_write_s, second.end_s - second.first_write_s);
}

// Free records left in the index, or a text file that is not seven lines a letter.
std::string LooseEnds(const fs::path& dir) {
  std::string index = Read(dir / "MailCntl.dat");
  std::string text = Read(dir / "Mail.dat");
  size_t records = index.size() / 118;
  size_t live = 0;
  for (size_t k = 0; k < records; ++k) live += index[k * 118] == 1 && index[k * 118 + 1] == 0;
  std::string problems;
  if (live != records) problems += " " + std::to_string(records - live) + " free records left;";
  if (text.size() != records * 7 * 57) problems += " Mail.dat is not 7 lines a letter;";
  return problems;
}

size_t StandingTwice(const MailLetters& letters) {
  size_t twice = 0;
  for (const auto& [letter, slots] : letters.slots_of) twice += slots.size() > 1;
  return twice;
}

const std::string kConfig =
    "The Trov\r\n0\r\n300\r\n60\r\n1\r\nSysop Sam\r\n1\r\n40\r\n1\r\n"
    "08:00\r\n22:00\r\n1\r\n0\r\n0\r\n2400\r\n";

TEST(MailKill, ACompactionKilledAnywhereLosesNoLetterAndTheNextRunFinishesIt) {
  const std::string& config = kConfig;
  const std::string log = LogOfPlayers(50);
  const MailFiles mail = LettersInSlots(4600, 35, 50);
  auto lay_out = [&](const test::TempDir& dir) {
    for (const auto& [name, bytes] : {std::pair{"Trov.CFG", &config},
                                      {"Trov.Log", &log},
                                      {"MailCntl.dat", &mail.index},
                                      {"Mail.dat", &mail.text}}) {
      FILE* file = std::fopen((dir / name).c_str(), "wb");
      ASSERT_NE(file, nullptr);
      std::fwrite(bytes->data(), 1, bytes->size(), file);
      std::fclose(file);
    }
  };
  const MailLetters before = test::LettersOf(mail.index, mail.text);
  ASSERT_GT(before.slots_of.size(), 2900u);

  test::TempDir clean_dir;
  lay_out(clean_dir);
  Watched clean = RunProgram(clean_dir.path(), -1);
  ASSERT_EQ(clean.status, 0);
  ASSERT_GE(clean.first_write_s, 0);
  const MailLetters whole = LettersIn(clean_dir.path());
  // Nobody is purged: the whole run keeps every letter, in the lowest slots.
  ASSERT_EQ(whole.slots_of.size(), before.slots_of.size());
  ASSERT_EQ(LooseEnds(clean_dir.path()), "");
  test::TempDir again_dir;
  lay_out(again_dir);
  const double span_s = SpanOfWriting(clean, RunProgram(again_dir.path(), -1));

  int mid_compaction = 0, twice_at_kill = 0, runs_again = 0, twice_after = 0;
  for (int i = 0; i < kKillPoints; ++i) {
    test::TempDir dir;
    lay_out(dir);
    Watched run = RunProgram(dir.path(), KillDelay(i, kKillPoints, span_s));
    if (!run.killed) continue;  // it finished first
    MailLetters at_kill = LettersIn(dir.path());
    if (Read(dir / "MailCntl.dat") != mail.index || Read(dir / "Mail.dat") != mail.text) {
      ++mid_compaction;
    }
    twice_at_kill += static_cast<int>(StandingTwice(at_kill));
    EXPECT_EQ(test::MailProblems(before, whole, at_kill), "")
        << "killed after " << run.end_s << " s";

    ++runs_again;
    Watched next = RunProgram(dir.path(), -1);
    EXPECT_EQ(next.status, 0);
    MailLetters after = LettersIn(dir.path());
    EXPECT_EQ(test::MailProblems(before, whole, after), "")
        << "the run after a kill at " << run.end_s << " s";
    EXPECT_EQ(LooseEnds(dir.path()), "") << "the run after a kill at " << run.end_s << " s";
    EXPECT_EQ(test::TracesLeft(test::TreeOf(dir.path())), "")
        << "the run after a kill at " << run.end_s << " s";
    twice_after += static_cast<int>(StandingTwice(after));
  }
  std::cout << "[ kills    ] compaction of " << mail.index.size() / 118 << " slots ("
            << before.slots_of.size() << " letters, " << span_s << " s of writing): " << kKillPoints
            << " kill points, " << mid_compaction
            << " struck the compaction; letters standing twice: " << twice_at_kill
            << " at the kills, " << twice_after << " after " << runs_again << " runs to the end\n";
  EXPECT_GE(mid_compaction, kKillPoints / 2) << "the kills missed the compaction";
}

TEST(MailKill, ALetterToAllKilledAnywhereLeavesEveryLetterWhole) {
  const std::string log = LogOfPlayers(2800);
  const MailFiles mail = LettersInSlots(1000, 15, 2800);
  const MailLetters before = test::LettersOf(mail.index, mail.text);
  // One machine per run: the letter is sent from a child process, so its
  // files are those of the real disk and a kill stops it between any two calls.
  auto send = [&](TestMachine& tm, double kill_after_s) {
    tm.WriteFile("Trov.Log", log);
    tm.WriteFile("MailCntl.dat", mail.index);
    tm.WriteFile("Mail.dat", mail.text);
    tm.cx.state.SysopNumber = 1;
    tm.keyboard.Type("Kill test\rTo every player, one copy each./M\r");
    Clock::time_point start = Clock::now();
    pid_t child = fork();
    if (child == 0) {
      try {
        SendMailToAll(tm.cx);
      } catch (...) {
        _exit(1);
      }
      _exit(0);
    }
    return Watch(child, tm.dir.path(), start, kill_after_s);
  };

  // A loaded machine may let the whole sending pass between two looks of the
  // watcher; such a run tells no time, and another is made.
  auto timed_send = [&](std::optional<TestMachine>& tm) {
    Watched run;
    for (int attempt = 0; attempt < 5 && run.first_write_s < 0; ++attempt) {
      tm.emplace();
      run = send(*tm, -1);
    }
    return run;
  };
  std::optional<TestMachine> clean_tm;
  Watched clean = timed_send(clean_tm);
  ASSERT_EQ(clean.status, 0);
  ASSERT_GE(clean.first_write_s, 0);
  const MailLetters whole = LettersIn(clean_tm->dir.path());
  const long all_copies = static_cast<long>(whole.slots_of.size() - before.slots_of.size());
  ASSERT_GT(all_copies, 2000);
  std::optional<TestMachine> again_tm;
  Watched again = timed_send(again_tm);
  ASSERT_GE(again.first_write_s, 0);
  const double span_s = SpanOfWriting(clean, again);

  // The sending writes for a few milliseconds only; on a loaded machine a
  // kill may land after it has ended, so further rounds follow until half a
  // round's kills have struck it.
  constexpr int kMostRounds = 3;
  int mid_send = 0, kill_points = 0, runs_again = 0;
  for (int round = 0; round < kMostRounds && mid_send < kKillPoints / 2; ++round) {
    for (int i = 0; i < kKillPoints; ++i, ++kill_points) {
      TestMachine tm;
      Watched run = send(tm, KillDelay(i, kKillPoints, span_s));
      if (!run.killed) continue;
      MailLetters at_kill = LettersIn(tm.dir.path());
      const long copies =
          static_cast<long>(at_kill.slots_of.size()) - static_cast<long>(before.slots_of.size());
      bool written = Read(tm.dir / "Mail.dat") != mail.text || Read(tm.dir / "Trov.Log") != log;
      if (written && copies < all_copies) ++mid_send;
      EXPECT_EQ(test::MailProblems(before, whole, at_kill), "")
          << "killed after " << run.end_s << " s, " << copies << " copies written";
      // The next nightly run gives every copy its flag.
      tm.WriteFile("Trov.CFG", kConfig);
      EXPECT_EQ(RunProgram(tm.dir.path(), -1).status, 0);
      EXPECT_EQ(test::TracesLeft(test::TreeOf(tm.dir.path())), "")
          << "the run after a kill at " << run.end_s << " s, " << copies << " copies written";
      ++runs_again;
    }
  }
  std::cout << "[ kills    ] letter to " << all_copies << " players over an index of "
            << mail.index.size() / 118 << " slots (" << span_s << " s of writing): " << kill_points
            << " kill points, " << mid_send << " struck the sending; " << runs_again
            << " killed games purged again\n";
  EXPECT_GE(mid_send, kKillPoints / 2) << "the kills missed the sending";
}

// The host of the signal sweep: each write waits a quarter of a millisecond first, so the
// few milliseconds of a letter to all become a span a signal can be aimed at.
class SlowWrites : public PosixFiles {
 public:
  ssize_t WriteAt(int fd, const void* buffer, size_t size, off_t offset) override {
    std::this_thread::sleep_for(std::chrono::microseconds(250));
    return PosixFiles::WriteAt(fd, buffer, size, offset);
  }
};

TEST(MailKill, SignalsDuringALetterToAllEndTheProgramOnlyAfterTheLastCopy) {
  const std::string log = LogOfPlayers(2800);
  const MailFiles mail = LettersInSlots(1000, 15, 2800);
  const size_t letters_before = test::LettersOf(mail.index, mail.text).slots_of.size();
  // The letter is sent from a child process with the program's handlers, on
  // the real disk; what the program does once the sending returns (its next
  // wait ends it) is the child's ThrowIfSignalled.
  auto send = [&](double signal_after_s) {
    SlowWrites host;
    TestMachine tm(host);
    tm.WriteFile("Trov.Log", log);
    tm.WriteFile("MailCntl.dat", mail.index);
    tm.WriteFile("Mail.dat", mail.text);
    tm.cx.state.SysopNumber = 1;
    tm.keyboard.Type("Signal test\rTo every player, one copy each./M\r");
    Clock::time_point start = Clock::now();
    pid_t child = fork();
    if (child == 0) {
      InstallSignalHandlers("");
      try {
        SendMailToAll(tm.cx);
        ThrowIfSignalled();
      } catch (const Interrupted& interrupted) {
        _exit(128 + interrupted.signal_number());
      } catch (...) {
        _exit(1);
      }
      _exit(0);
    }
    Watched run = Watch(child, tm.dir.path(), start, signal_after_s, SIGTERM);
    const size_t copies = LettersIn(tm.dir.path()).slots_of.size() - letters_before;
    return std::pair{run, copies};
  };

  // A loaded machine may let the writing pass between two looks of the
  // watcher; such a run tells no time, and another is made.
  auto timed = send(-1);
  for (int attempt = 1; attempt < 5 && timed.first.first_write_s < 0; ++attempt) timed = send(-1);
  auto [clean, all_copies] = timed;
  ASSERT_EQ(clean.status, 0);
  ASSERT_GE(clean.first_write_s, 0);
  ASSERT_GT(all_copies, 2000u);
  const double span_s = clean.end_s - clean.first_write_s;

  // Further rounds when a loaded machine let the writing end before the
  // signals of half a round came.
  constexpr int kMostRounds = 3;
  int signalled = 0;
  for (int round = 0; round < kMostRounds && signalled < kKillPoints / 2; ++round) {
    for (int i = 0; i < kKillPoints; ++i) {
      auto [run, copies] = send(KillDelay(i, kKillPoints, span_s));
      if (run.status != 128 + SIGTERM) continue;  // it ended before the signals came
      ++signalled;
      EXPECT_EQ(copies, all_copies) << "two SIGTERMs " << run.end_s - run.first_write_s
                                    << " s into the writing ended it after " << copies << " copies";
    }
  }
  std::cout << "[ signals  ] letter to " << all_copies << " players (" << span_s
            << " s of slowed writing): " << kKillPoints << " moments, " << signalled
            << " ended by two SIGTERMs, each after the last copy\n";
  EXPECT_GE(signalled, kKillPoints / 2) << "the signals missed the sending";
}

}  // namespace
}  // namespace trov

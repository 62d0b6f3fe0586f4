// The operations that grow with the game: each runs on the test machine (scripted
// keys, a clock whose pauses take no time) over a generated game directory of
// 100, 1,000 or 10,000 players, the letters growing with the players up to the
// index's limit of 4,681. Screens are drawn into the screen buffer; what the
// terminal costs is measured apart, through a pseudo-terminal.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "data/record_bytes.h"
#include "data/user_log.h"
#include "levels/make_trov.h"
#include "levels/view_level.h"
#include "mail/compress_mail.h"
#include "mail/read_mail.h"
#include "mail/send_mail.h"
#include "maintenance/purge_users.h"
#include "performance/listing_lookup.h"
#include "reports/game_export.h"
#include "reports/write_bulletin.h"
#include "support/game_generator.h"
#include "support/test_machine.h"
#include "users/review_users.h"
#include "users/show_user_status.h"

namespace trov::bench {
namespace {

namespace fs = std::filesystem;
using test::TestMachine;

// 4,681 letters at 10,000 players: the index full.
int LettersFor(int players) {
  return static_cast<int>(static_cast<long long>(players) * kMaxLetters / 10000);
}

GameShape ReviewShape(int players) {
  GameShape shape;
  shape.players = players;
  shape.letters = LettersFor(players);
  shape.memory_files = false;
  return shape;
}

// Sending to all must fit the index: 40% of the records are players, and a
// tenth as many letters as records lie in the index, half of them freed.
GameShape SendShape(int players) {
  GameShape shape;
  shape.players = players;
  shape.free_records_pct = 60;
  shape.letters = players / 10;
  shape.free_slots_pct = 50;
  shape.memory_files = false;
  return shape;
}

GameShape CompactShape(int players) {
  GameShape shape = ReviewShape(players);
  shape.free_slots_pct = 50;
  return shape;
}

GameShape PurgeShape(int players) {
  GameShape shape;
  shape.players = players;
  shape.free_records_pct = 0;
  shape.idle_pct = 50;
  shape.letters = LettersFor(players);
  shape.foreign_pct = 5;
  return shape;
}

// Each shape is generated once and copied for every run that changes files.
class Templates {
 public:
  ~Templates() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  const fs::path& Get(const std::string& kind, int players, const GameShape& shape) {
    std::string key = kind + std::to_string(players);
    auto it = made_.find(key);
    if (it != made_.end()) return it->second;
    if (root_.empty()) {
      std::string pattern = (fs::temp_directory_path() / "trovbench-XXXXXX").string();
      if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
      root_ = pattern;
    }
    fs::path dir = root_ / key;
    WriteGame(dir, shape);
    return made_.emplace(key, dir).first->second;
  }

 private:
  fs::path root_;
  std::map<std::string, fs::path> made_;
};

Templates& TheTemplates() {
  static Templates templates;
  return templates;
}

std::unique_ptr<TestMachine> MachineOn(const fs::path& game) {
  auto tm = std::make_unique<TestMachine>();
  fs::copy(game, tm->dir.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  tm->cx.state.SysopNumber = 1;
  return tm;
}

void PerStep(benchmark::State& state, int steps) {
  state.counters["per_step"] = benchmark::Counter(
      steps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::string Repeated(const std::string& key, int times) {
  std::string keys;
  for (int k = 0; k < times; ++k) keys += key;
  return keys;
}

void BM_StatusDisplay(benchmark::State& state) {
  int players = static_cast<int>(state.range(0));
  auto tm = MachineOn(TheTemplates().Get("review", players, ReviewShape(players)));
  int log_file = OpenUserLog(tm->files);
  std::int64_t user = players;  // the last record: the count reads the whole log
  for (auto _ : state) {
    std::int64_t current = user;
    ShowUserStatus(tm->cx, log_file, current);
    benchmark::DoNotOptimize(current);
  }
  tm->files.Close(log_file);
}

// Keys of the review: each one steps and draws the status screen and the menu.
void ReviewSteps(benchmark::State& state, const std::string& key) {
  int players = static_cast<int>(state.range(0));
  auto tm = MachineOn(TheTemplates().Get("review", players, ReviewShape(players)));
  constexpr int kSteps = 50;
  for (auto _ : state) {
    tm->keyboard.Type(Repeated(key, kSteps) + "Q");
    ReviewUsers(tm->cx);
  }
  PerStep(state, kSteps);
}

void BM_ReviewNext(benchmark::State& state) { ReviewSteps(state, "N"); }
void BM_ReviewLast(benchmark::State& state) { ReviewSteps(state, "L"); }

// P from letter 1 goes to the last letter and on down from there: the letters
// found by the longest scans.
void BM_ReaderStep(benchmark::State& state) {
  int players = static_cast<int>(state.range(0));
  auto tm = MachineOn(TheTemplates().Get("review", players, ReviewShape(players)));
  constexpr int kSteps = 50;
  for (auto _ : state) {
    tm->keyboard.Type(Repeated("P", kSteps) + "Q");
    ReadAllMail(tm->cx);
  }
  PerStep(state, kSteps);
}

void BM_SendToAll(benchmark::State& state) {
  int players = static_cast<int>(state.range(0));
  const fs::path& game = TheTemplates().Get("send", players, SendShape(players));
  for (auto _ : state) {
    state.PauseTiming();
    auto tm = MachineOn(game);
    tm->keyboard.Type("News\rThe dungeon closes at noon.\r/M\r");
    state.ResumeTiming();
    SendMailToAll(tm->cx);
    state.PauseTiming();
    tm.reset();
    state.ResumeTiming();
  }
}

// The sysop's mail: a quarter of all letters are to the sysop and a quarter
// from, so this is the largest deletion of one player's mail.
void BM_DeleteUserMail(benchmark::State& state) {
  int players = static_cast<int>(state.range(0));
  const fs::path& game = TheTemplates().Get("review", players, ReviewShape(players));
  for (auto _ : state) {
    state.PauseTiming();
    auto tm = MachineOn(game);
    int log_file = OpenUserLog(tm->files);
    state.ResumeTiming();
    DeleteUserMail(tm->cx, 1, log_file);
    state.PauseTiming();
    tm->files.Close(log_file);
    tm.reset();
    state.ResumeTiming();
  }
}

void BM_CompressMail(benchmark::State& state) {
  int players = static_cast<int>(state.range(0));
  const fs::path& game = TheTemplates().Get("compact", players, CompactShape(players));
  for (auto _ : state) {
    state.PauseTiming();
    auto tm = MachineOn(game);
    state.ResumeTiming();
    CompressMail(tm->cx);
    state.PauseTiming();
    tm.reset();
    state.ResumeTiming();
  }
}

// Unattended: half the players idle, their mail and memory files go.
void PurgeOn(benchmark::State& state, const std::string& kind, const GameShape& shape) {
  const fs::path& game = TheTemplates().Get(kind, shape.players, shape);
  for (auto _ : state) {
    state.PauseTiming();
    auto tm = MachineOn(game);
    tm->cx.state.AutoMode = 1;
    state.ResumeTiming();
    PurgeUsers(tm->cx);
    state.PauseTiming();
    tm.reset();
    state.ResumeTiming();
  }
}

// The memory files spelt as the zap asks for them, "GameN.dat".
void BM_Purge(benchmark::State& state) {
  PurgeOn(state, "purge", PurgeShape(static_cast<int>(state.range(0))));
}

// Spelt "GameN.DAT", as the game's documentation spells them.
void BM_PurgeOtherSpelling(benchmark::State& state) {
  GameShape shape = PurgeShape(static_cast<int>(state.range(0)));
  shape.memory_extension = ".DAT";
  PurgeOn(state, "purge_spelt", shape);
}

// A third of the players have no memory file yet.
void BM_PurgeThirdWithoutMemoryFile(benchmark::State& state) {
  GameShape shape = PurgeShape(static_cast<int>(state.range(0)));
  shape.without_memory_pct = 33;
  PurgeOn(state, "purge_missing", shape);
}

// The zap's "TrovData\\GameN.dat" for every player, the files spelt
// "GameN.DAT" and a third missing: through the program's lookup, and through
// one that lists the folder for every name not found under its own spelling.
GameShape LookupShape(int players) {
  GameShape shape = ReviewShape(players);
  shape.memory_files = true;
  shape.memory_extension = ".DAT";
  shape.without_memory_pct = 33;
  return shape;
}

void BM_LookupOtherSpelling(benchmark::State& state) {
  int players = static_cast<int>(state.range(0));
  auto tm = MachineOn(TheTemplates().Get("lookup", players, LookupShape(players)));
  for (auto _ : state) {
    for (int n = 1; n <= players; ++n) {
      benchmark::DoNotOptimize(tm->files.Exists("TrovData\\Game" + std::to_string(n) + ".dat"));
    }
  }
  PerStep(state, players);
}

void BM_LookupOtherSpellingByListing(benchmark::State& state) {
  int players = static_cast<int>(state.range(0));
  auto tm = MachineOn(TheTemplates().Get("lookup", players, LookupShape(players)));
  const std::string root = tm->dir.path().string();
  for (auto _ : state) {
    for (int n = 1; n <= players; ++n) {
      benchmark::DoNotOptimize(test::ListingResolveDosName(
          tm->host, root, "TrovData\\Game" + std::to_string(n) + ".dat"));
    }
  }
  PerStep(state, players);
}

// Level 1 converted and saved, then 0 to leave.
void BM_Converter(benchmark::State& state) {
  auto tm = MachineOn(TheTemplates().Get("review", 100, ReviewShape(100)));
  for (auto _ : state) {
    tm->keyboard.Type("1\rs0\r");
    MakeTrov(tm->cx);
  }
}

// The program's view, a key, the player's view, a key.
void BM_Viewer(benchmark::State& state) {
  auto tm = MachineOn(TheTemplates().Get("review", 100, ReviewShape(100)));
  for (auto _ : state) {
    tm->keyboard.Type("xy");
    ViewLevel(tm->cx, 1);
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_StatusDisplay)->Apply(Sizes);
BENCHMARK(BM_ReviewNext)->Apply(Sizes);
BENCHMARK(BM_ReviewLast)->Apply(Sizes);
BENCHMARK(BM_ReaderStep)->Apply(Sizes);
BENCHMARK(BM_SendToAll)->Apply(Sizes);
BENCHMARK(BM_DeleteUserMail)->Apply(Sizes);
BENCHMARK(BM_CompressMail)->Apply(Sizes);
BENCHMARK(BM_Purge)->Apply(Sizes)->Iterations(3);
BENCHMARK(BM_PurgeOtherSpelling)->Apply(Sizes)->Iterations(3);
BENCHMARK(BM_PurgeThirdWithoutMemoryFile)->Apply(Sizes)->Iterations(3);
BENCHMARK(BM_LookupOtherSpelling)->Apply(Sizes);
BENCHMARK(BM_LookupOtherSpellingByListing)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Converter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Viewer)->Unit(benchmark::kMillisecond);

// ---- Records in runs: the walks over free log records, and the bytes the
// compaction and sending to all write, beside the floor of writing them once.

// A host that counts the bytes written, for the floors of the two writers.
class CountingHost : public PosixFiles {
 public:
  ssize_t WriteAt(int fd, const void* buffer, size_t size, off_t offset) override {
    written_ += static_cast<std::int64_t>(size);
    return PosixFiles::WriteAt(fd, buffer, size, offset);
  }
  std::int64_t written() const { return written_; }

 private:
  std::int64_t written_ = 0;
};

// Record 1 the sysop, then `free` free records: the walk of the issue.
std::unique_ptr<TestMachine> MachineWithFreeRun(std::int64_t free) {
  auto tm = std::make_unique<TestMachine>();
  UserRecord sysop = NewUserRecord();
  sysop.UserName = FixedWidth("SYSOP", 31);
  sysop.Status = 1;
  std::string log = EncodeUserRecord(sysop);
  log.resize(static_cast<size_t>(free + 1) * kUserRecordLength, '\0');
  tm->WriteFile("Trov.Log", log);
  tm->cx.state.SysopNumber = 1;
  return tm;
}

// A walk from the sysop's record over the free run, timed alone.
template <typename Walk>
void WalkOverFreeRun(benchmark::State& state, Walk walk) {
  auto tm = MachineWithFreeRun(state.range(0));
  int log_file = OpenUserLog(tm->files);
  for (auto _ : state) benchmark::DoNotOptimize(walk(*tm, log_file));
  tm->files.Close(log_file);
}

// N: the search passes every free record and wraps to record 1.
void BM_NextOverFreeRun(benchmark::State& state) {
  WalkOverFreeRun(state, [](TestMachine& tm, int log_file) {
    std::int64_t current = 2;
    ShowUserStatus(tm.cx, log_file, current);
    return current;
  });
}

// L: both wraps over the free records, then record 1.
void BM_LastOverFreeRun(benchmark::State& state) {
  WalkOverFreeRun(state, [](TestMachine& tm, int log_file) {
    std::int64_t current = 1;
    StepBack(tm.files, log_file, current);
    return current;
  });
}

// The whole operation on a fresh copy of the game per run; the bytes it wrote
// are reported as `bytes_written`.
template <typename Operation>
void CountedRuns(benchmark::State& state, const fs::path& game, Operation operation) {
  std::int64_t written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CountingHost host;
    auto tm = std::make_unique<TestMachine>(host);
    fs::copy(game, tm->dir.path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    tm->cx.state.SysopNumber = 1;
    state.ResumeTiming();
    operation(*tm);
    state.PauseTiming();
    written = host.written();
    tm.reset();
    state.ResumeTiming();
  }
  state.counters["bytes_written"] = static_cast<double>(written);
}

// 4,681 slots, half free.
void BM_CompactFullIndex(benchmark::State& state) {
  CountedRuns(state, TheTemplates().Get("compact", 10000, CompactShape(10000)),
              [](TestMachine& tm) { CompressMail(tm.cx); });
}

// 4,000 players: the copies of one letter.
void BM_SendToAllPlayers(benchmark::State& state) {
  CountedRuns(state, TheTemplates().Get("send", 10000, SendShape(10000)), [](TestMachine& tm) {
    tm.keyboard.Type("News\rThe dungeon closes at noon.\r/M\r");
    SendMailToAll(tm.cx);
  });
}

BENCHMARK(BM_NextOverFreeRun)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LastOverFreeRun)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompactFullIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SendToAllPlayers)->Unit(benchmark::kMillisecond);

// ---- end of the runs block

// ---- The bulletin and the exports of the largest log, against a cat of it ----

GameShape FullLogShape() {
  GameShape shape;
  shape.players = 32767;
  shape.letters = kMaxLetters;
  shape.memory_files = false;
  return shape;
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
    throw std::runtime_error("cannot write " + path.string());
  }
  std::fclose(out);
}

// What `cat Trov.Log > FILE` does: the log read whole and written out.
void BM_CatLog(benchmark::State& state) {
  const fs::path& game = TheTemplates().Get("full", 32767, FullLogShape());
  TestMachine tm;
  for (auto _ : state) {
    std::ifstream in(game / "Trov.Log", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WriteBytes(tm.dir / "cat.out", bytes);
  }
}

void BM_Bulletin(benchmark::State& state) {
  auto tm = MachineOn(TheTemplates().Get("full", 32767, FullLogShape()));
  fs::create_directory(tm->dir / "text");
  for (auto _ : state) WriteBulletin(tm->cx, (tm->dir / "text").string(), kDefaultBulletinTop);
}

void Export(benchmark::State& state, ExportKind kind, ExportFormat format) {
  auto tm = MachineOn(TheTemplates().Get("full", 32767, FullLogShape()));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = ExportGame(tm->cx, kind, format, false);
    WriteBytes(tm->dir / "export.out", text);
    bytes = text.size();
  }
  state.counters["output_bytes"] = static_cast<double>(bytes);
}

// The writing of an export's output alone: as many bytes as the JSON of the players.
// The writing alone of what the players' export writes: argument 0 for the
// JSON's bytes, 1 for the CSV's.
void BM_WriteExportSizedOutput(benchmark::State& state) {
  auto tm = MachineOn(TheTemplates().Get("full", 32767, FullLogShape()));
  ExportFormat format = state.range(0) == 0 ? ExportFormat::kJson : ExportFormat::kCsv;
  std::string text = ExportGame(tm->cx, ExportKind::kPlayers, format, false);
  for (auto _ : state) WriteBytes(tm->dir / "export.out", text);
  state.counters["output_bytes"] = static_cast<double>(text.size());
}

void BM_ExportPlayersJson(benchmark::State& state) {
  Export(state, ExportKind::kPlayers, ExportFormat::kJson);
}
void BM_ExportPlayersCsv(benchmark::State& state) {
  Export(state, ExportKind::kPlayers, ExportFormat::kCsv);
}
void BM_ExportLettersJson(benchmark::State& state) {
  Export(state, ExportKind::kLetters, ExportFormat::kJson);
}

BENCHMARK(BM_CatLog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bulletin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteExportSizedOutput)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPlayersJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPlayersCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportLettersJson)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trov::bench

BENCHMARK_MAIN();

#pragma once
// Writes a game directory of any size for the benchmarks and the
// differential tests: Trov.CFG, Trov.Log, MailCntl.dat and Mail.dat, a drawing
// and its level file, and the players' memory files. The same shape and seed
// always give the same bytes.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/level_file.h"
#include "data/mail_files.h"
#include "data/record_bytes.h"
#include "data/user_record.h"
#include "levels/drawing_reader.h"
#include "levels/save_level.h"
#include "platform/files/files.h"
#include "platform/files/host_files.h"

namespace trov::bench {

// The most letters the index can hold: slot k needs line 7k in a 16-bit field.
inline constexpr int kMaxLetters = static_cast<int>(kMaxLetterSlots);  // 4681

struct GameShape {
  int players = 1000;         // records of Trov.Log; record 1 is the sysop
  int letters = 0;            // records of MailCntl.dat
  int free_records_pct = 10;  // log records with Status 0
  int idle_pct = 50;          // players last seen more than 30 days ago
  int free_slots_pct = 0;     // index records not in use
  int foreign_pct = 0;        // letters naming users the log does not hold, odd InUse
  int wrong_flags_pct = 0;    // players whose MailWaiting disagrees with the index
  bool memory_files = true;
  // The game's spelling of TrovData\GameN.dat; the zap asks for ".dat", the
  // game's own documentation spells it ".DAT".
  std::string memory_extension = ".dat";
  // Players who have no memory file yet (the game makes it at their next visit).
  int without_memory_pct = 0;
  std::uint64_t seed = 1;
  std::string today = "12-23-2026";  // the simulated clock's date
};

// A small generator of our own, so the bytes do not depend on the library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  bool Percent(int pct) { return Below(100) < pct; }

 private:
  std::uint64_t state_;
};

inline std::string DateDaysBefore(const std::string& mm_dd_yyyy, int days) {
  using namespace std::chrono;
  year_month_day day{year{std::stoi(mm_dd_yyyy.substr(6, 4))},
                     month{static_cast<unsigned>(std::stoi(mm_dd_yyyy.substr(0, 2)))},
                     std::chrono::day{static_cast<unsigned>(std::stoi(mm_dd_yyyy.substr(3, 2)))}};
  year_month_day back{sys_days{day} - std::chrono::days{days}};
  char text[16];
  std::snprintf(text, sizeof text, "%02u-%02u-%04d", static_cast<unsigned>(back.month()),
                static_cast<unsigned>(back.day()), static_cast<int>(back.year()));
  return text;
}

inline void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Level 1: a hall with both stairs and the teleport square, corridors round it.
inline std::string LevelOneDrawing() {
  std::string text;
  text += "+------------------------------------------------------------+\r\n";
  for (int line = 2; line <= 17; ++line) {
    std::string row = "|" + std::string(60, ' ') + "|";
    if (line == 4) row.replace(5, 1, "U");
    if (line == 9) row.replace(30, 1, "X");
    if (line == 15) row.replace(55, 1, "D");
    if (line % 4 == 0) row.replace(10, 20, std::string(20, '#'));
    text += row + "\r\n";
  }
  text += "+------------------------------------------------------------+\r\n";
  return text;
}

inline void WriteLevelOne(const std::filesystem::path& dir) {
  PosixFiles host;
  Files files(host, dir.string());
  std::string name = DrawingFileName(1);
  WriteWholeFile(files.HostPath(name), LevelOneDrawing());
  SaveDrawingAsLevel(files, 1);
}

inline std::string ConfigText() {
  const char* lines[] = {"Trov Dungeon - benchmark board",
                         "1",
                         "300",
                         "60",
                         "1",
                         "Bench",
                         "7",
                         "500",
                         "1",
                         "08:00",
                         "22:00",
                         "1",
                         "0",
                         "0",
                         "9600"};
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

inline UserRecord PlayerRecord(Random& random, int number, const GameShape& shape) {
  UserRecord r = NewUserRecord();
  r.UserName = FixedWidth(number == 1 ? "SYSOP" : "Player " + std::to_string(number), 31);
  bool idle = number != 1 && random.Percent(shape.idle_pct);
  r.LastDate = DateDaysBefore(shape.today, idle ? 31 + random.Below(400) : random.Below(30));
  r.LastTime = "12:34:56";
  r.MinutesRan = static_cast<std::int16_t>(random.Below(60));
  r.MovesLeft = static_cast<std::int16_t>(random.Below(500));
  r.Points = 1 + random.Below(50000);  // nobody looks like a visitor
  r.Cash = random.Below(5000);
  r.Level = 1;
  r.Row = static_cast<std::int16_t>(3 + random.Below(17));
  r.Column = static_cast<std::int16_t>(3 + random.Below(60));
  r.InRoom = static_cast<std::int16_t>(random.Below(2));
  std::string inventory(20, '0');
  for (char& c : inventory) c = random.Percent(30) ? '1' : '0';
  r.Inventory = inventory;
  r.Status = static_cast<std::int16_t>(number == 1 || !random.Percent(shape.free_records_pct));
  return r;
}

inline void WriteGame(const std::filesystem::path& dir, const GameShape& shape) {
  namespace fs = std::filesystem;
  if (shape.letters > kMaxLetters) throw std::runtime_error("more letters than the index holds");
  Random random(shape.seed);
  fs::create_directories(dir / "TrovData");
  WriteWholeFile(dir / "Trov.CFG", ConfigText());
  WriteLevelOne(dir);

  std::vector<UserRecord> users;
  std::vector<int> active;
  for (int n = 1; n <= shape.players; ++n) {
    users.push_back(PlayerRecord(random, n, shape));
    if (users.back().Status == 1) active.push_back(n);
  }
  auto any_player = [&] { return active[static_cast<size_t>(random.Below(int(active.size())))]; };

  std::string index;
  std::string text;
  std::vector<bool> has_letter(users.size() + 1, false);
  for (int slot = 1; slot <= shape.letters; ++slot) {
    MailCntlRecord r;
    r.InUse = random.Percent(shape.free_slots_pct) ? 0 : 1;
    // Half the letters are the sysop's business, the rest between players.
    r.FromUser = static_cast<std::int16_t>(random.Percent(25) ? 1 : any_player());
    r.ToUser = static_cast<std::int16_t>(random.Percent(25) ? 1 : any_player());
    if (random.Percent(shape.foreign_pct)) {
      switch (random.Below(4)) {
        case 0:
          r.ToUser = static_cast<std::int16_t>(shape.players + 1 + random.Below(50));
          break;
        case 1:
          r.FromUser = static_cast<std::int16_t>(-random.Below(3));
          break;
        case 2:
          r.InUse = static_cast<std::int16_t>(2 + random.Below(3));
          break;
        default:
          r.ToUser = r.FromUser;
          break;  // a letter to oneself
      }
    }
    r.FromName = FixedWidth(r.FromUser == 1 ? "SYSOP" : "Player", 31);
    r.ToName = FixedWidth("Player", 31);
    r.SentDate = DateDaysBefore(shape.today, random.Below(60));
    r.Topic = FixedWidth("Topic of letter " + std::to_string(slot), 30);
    r.Word112 = 1;
    r.FirstLine = FirstLineOfSlot(slot);
    r.LastLine = LastLineOfSlot(slot);
    index += EncodeMailCntl(r);
    for (int j = 1; j <= kLinesPerLetter; ++j) {
      text += EncodeMailLine(
          {1, FixedWidth("Line " + std::to_string(j) + " of letter " + std::to_string(slot), 55)});
    }
    if (r.InUse == 1 && r.ToUser >= 1 && r.ToUser <= shape.players)
      has_letter[size_t(r.ToUser)] = true;
  }
  std::string log;
  for (size_t k = 0; k < users.size(); ++k) {
    UserRecord& user = users[k];
    bool flag = has_letter[k + 1];
    if (random.Percent(shape.wrong_flags_pct)) flag = !flag;
    user.MailWaiting = flag ? 1 : 0;
    log += EncodeUserRecord(user);
  }
  WriteWholeFile(dir / "Trov.Log", log);
  if (shape.letters > 0) {
    WriteWholeFile(dir / std::string(kMailIndexName), index);
    WriteWholeFile(dir / std::string(kMailTextName), text);
  }
  if (!shape.memory_files) return;
  std::string memory(42 * kLevelRecordLength, ' ');
  // A stream of its own, so the other files do not change with this choice.
  Random memory_random(shape.seed ^ 0x6D656D6F7279ull);
  for (int n : active) {
    if (memory_random.Percent(shape.without_memory_pct)) continue;
    WriteWholeFile(dir / "TrovData" / ("Game" + std::to_string(n) + shape.memory_extension),
                   memory);
  }
}

}  // namespace trov::bench

// trovdemo DIR: writes a small game directory to try trovutil on: Trov.CFG, one
// drawing in TrovData and a user log of invented players, dated from today.

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/user_record.h"

namespace trov {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLineEnd = "\r\n";

// The game's fifteen settings, one per line.
const std::vector<std::string> kConfigLines = {
    "Trov Dungeon - registered to the Quillmoor Lantern BBS",
    "1",      // run as a BBS door
    "300",    // idle seconds
    "60",     // minutes a day
    "1",      // com port
    "Brindlewick",
    "7",      // start level
    "500",    // turns a day
    "1",      // music allowed
    "08:00",
    "22:00",
    "1",      // local colour
    "0",      // local snoop
    "0",      // locked baud
    "9600",
};

// Level 1 as a sysop would draw it in a plain text editor: 62 columns and 18
// lines at most, one teleport square X, stairs U and D.
const std::vector<std::string> kDrawingLevel1 = {
    "  +------------+                          +-------------+",
    "  |            |                          |             |",
    "  |     U      |##########################|      f      |",
    "  |            +##                      ##+             |",
    "  +-----##-----+ ##                    ## +------##-----+",
    "         ##       ##                  ##          ##",
    "         ##        ##   +--------+   ##           ##",
    "         ##         ####|        |####            ##",
    "         ##             |   X    |                ##",
    "         ##             |        |                ##",
    "         ##             +---##---+                ##",
    "         ##                 ##                    ##",
    "   +-----##-----------------##--------------------##---+",
    "   |                                                   |",
    "   |    O                                          D   |",
    "   |                                                   |",
    "   +---------------------------------------------------+",
};

// Today's date moved back by a number of days, as mm-dd-yyyy.
std::string DateDaysAgo(int days) {
  std::time_t now = std::time(nullptr);
  std::tm day{};
  localtime_r(&now, &day);
  day.tm_mday -= days;
  day.tm_hour = 12;  // noon: a daylight-saving change cannot move the date
  day.tm_isdst = -1;
  std::mktime(&day);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", &day);
  return text;
}

struct DemoPlayer {
  const char* name;
  int days_ago;
  const char* time;
  std::int16_t level, row, column, in_room;
  std::int16_t minutes, moves;
  std::int32_t points, cash;
  const char* inventory;
  std::int16_t mail_waiting = 0;
  std::int16_t cloaked = 0;
  std::int16_t teleport_level = 0;
  std::int16_t status = 1;
};

// Name, days since the last visit, time, level, row, column, in room, minutes,
// moves, points, cash, inventory, then mail waiting, cloaked, teleport level and
// status where they differ. Grid positions on level 1 are blanks inside its
// rooms (drawing line + 2, position + 2).
const std::vector<DemoPlayer> kPlayers = {
    {"Marla Thistlewood", 0, "09:14:52", 1, 4, 8, 1, 34, 120, 15230, 2240,
     "11010000100000010000", 1},
    {"Grimble", 1, "21:40:07", 3, 9, 30, 0, 58, 12, 4410, 310, "10000001000000000000"},
    {"Sable Wren", 3, "17:02:33", 1, 16, 20, 1, 12, 377, 820, 640, "01000100001000000000", 0, 1},
    {"Dunstan Pike", 6, "06:55:10", 2, 12, 44, 1, 47, 89, 7125, 1875, "10100010110100100000"},
    // A free slot: the player was deleted, the bytes stay.
    {"Old Hobnail", 200, "13:13:13", 4, 7, 22, 1, 60, 0, 2950, 15, "00000000000000000000", 0, 0,
     0, 0},
    {"Juniper Vale", 0, "11:27:45", 1, 17, 50, 1, 8, 460, 1310, 1180, "00010000000011000000"},
    {"Captain Fennick", 20, "19:31:02", 5, 14, 33, 0, 60, 0, 22860, 5605, "11111000111000001110", 0,
     0, 2},
    {"Tarquin Mossby", 45, "23:05:49", 2, 5, 12, 1, 21, 233, 3390, 740, "00100000000000000000"},
    {"Newcomer Pell", 12, "20:48:16", 7, 10, 45, 1, 3, 500, 0, 1000, "00000000000000000000", 0, 0,
     7},
    {"Lady Kestrel", 90, "08:19:27", 1, 11, 30, 1, 44, 150, 9870, 4420, "00001100000100000001"},
    {"Bodo the Bold", 400, "15:36:58", 6, 18, 60, 0, 60, 0, 31004, 12, "10001000000000000100"},
    {"Red Ottoline", 2, "22:11:39", 3, 3, 5, 1, 60, 5, 98765, 123456, "11111111111111111111"},
    {"Wick Ambersmoke", 29, "07:42:04", 1, 16, 52, 1, 15, 402, 2115, 990, "00000010000001000000"},
};

UserRecord RecordOf(const DemoPlayer& p) {
  UserRecord r = NewUserRecord();
  r.UserName = p.name;
  r.LastDate = DateDaysAgo(p.days_ago);
  r.LastTime = p.time;
  r.Level = p.level;
  r.Row = p.row;
  r.Column = p.column;
  r.InRoom = p.in_room;
  r.MinutesRan = p.minutes;
  r.MovesLeft = p.moves;
  r.Points = p.points;
  r.Cash = p.cash;
  r.Inventory = p.inventory;
  r.MailWaiting = p.mail_waiting;
  r.Cloaked = p.cloaked;
  r.TeleportLevel = p.teleport_level;
  r.Status = p.status;
  return r;
}

std::string TextLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + kLineEnd;
  return text;
}

void WriteWholeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void MakeDemo(const fs::path& dir) {
  fs::create_directories(dir / "TrovData");
  WriteWholeFile(dir / "Trov.CFG", TextLines(kConfigLines));
  WriteWholeFile(dir / "TrovData" / "Trov1", TextLines(kDrawingLevel1));
  std::string log;
  for (const DemoPlayer& player : kPlayers) log += EncodeUserRecord(RecordOf(player));
  WriteWholeFile(dir / std::string(kUserLogName), log);
}

}  // namespace
}  // namespace trov

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: trovdemo DIR   writes a demo game directory into DIR\n");
    return 2;
  }
  try {
    trov::MakeDemo(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "trovdemo: %s\n", e.what());
    return 1;
  }
  return 0;
}

// trovdemo DIR: writes a small game directory to try trovutil on: Trov.CFG, the
// drawings of levels 1, 2, 3 and 7 in TrovData with the level files the
// converter makes of them (level 3 as a Linux editor saves it), a user log of invented players with
// the sysop's record, dated from today, letters between the players and the sysop, and the memory
// files of the players who have played.

#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/level_file.h"
#include "data/mail_files.h"
#include "data/memory_file.h"
#include "data/record_bytes.h"
#include "data/user_record.h"
#include "levels/drawing_reader.h"
#include "levels/save_level.h"
#include "platform/cp437.h"
#include "platform/files/files.h"
#include "platform/files/host_files.h"
#include "users/seen_map.h"

namespace trov {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLineEnd = "\r\n";

// The game's fifteen settings, one per line.
const std::vector<std::string> kConfigLines = {
    "Trov Dungeon - registered to the Quillmoor Lantern BBS",
    "1",    // run as a BBS door
    "300",  // idle seconds
    "60",   // minutes a day
    "1",    // com port
    "Brindlewick",
    "7",    // start level
    "500",  // turns a day
    "1",    // music allowed
    "08:00",
    "22:00",
    "1",  // local colour
    "0",  // local snoop
    "0",  // locked baud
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

// Levels 2 and 7 drawn with the line characters of code page 437, as a sysop
// would in an editor that has them; level 2 keeps some plain ASCII too.
// Corridors of 176 are path squares, the blanks inside the walls rooms.
const std::vector<std::string> kDrawingLevel2 = {
    "╔════════╗             +-----------+",
    "║   D    ║             |     b     |",
    "║        ║#############|           |",
    "╚═══╤════╝             +-----##----+",
    "    ░                        ##",
    "    ░   ┌──────────────┐     ##          ┌─────────────────┐",
    "    ░   │  W        X  │     ##          │                 │",
    "    ░░░░┤              ├░░░░░##░░░░░░░░░░┤   t         H   │",
    "        │   f          │                 │                 │",
    "        └──────┬───────┘                 └────────┬────────┘",
    "               ░                                  ░",
    "               ░                                  ░",
    "   +-----------┴--------+                         ░",
    "   |                    |░░░░░░░░░░░░░░░░░░░░░░░░░┘",
    "   |   U            h   |",
    "   +--------------------+",
};

// Level 7, where new players start (Trov.CFG line 7): grid row 10, column 45
// is a room square of the big hall.
const std::vector<std::string> kDrawingLevel7 = {
    "┌────────────┐                       ╔══════════════════╗",
    "│     U      │                       ║  p           H   ║",
    "│            ├░░░░░░░░░░░░░░░░░░░░░░░╢                  ║",
    "│   t        │                       ║                  ║",
    "└─────┬──────┘                       ║         w        ║",
    "      ░                              ║                  ║",
    "      ░       ┌───────────────┐      ║                  ║",
    "      ░       │               │      ║                  ║",
    "      ░       │   O      X    ├░░░░░░╢                  ║",
    "      ░       │               │      ║                  ║",
    "      ░       └───────┬───────┘      ╚════════╤═════════╝",
    "      ░               ░                       ░",
    "      ░               ░                       ░",
    "  ┌───┴───────┐       ░             ┌─────────┴───┐",
    "  │           │       ░░░░░░░░░░░░░░┤             │",
    "  │   l    V  │                     │    D     c  │",
    "  │           │                     │             │",
    "  └───────────┘                     └─────────────┘",
};

// Level 3 as a sysop draws it on Linux: box characters typed in UTF-8 in an
// everyday editor, lines ended by LF alone.
const std::vector<std::string> kDrawingLevel3 = {
    "┌──────────┐          ┌────────────────────┐",
    "│  U       │          │                    │",
    "│          ├░░░░░░░░░░┤    m          g    │",
    "│      k   │          │                    │",
    "└────┬─────┘          └─────────┬──────────┘",
    "     ░                          ░",
    "     ░     ╔════════════╗       ░",
    "     ░     ║            ║       ░",
    "     ░░░░░░╣   X        ╠░░░░░░░┘",
    "           ║            ║",
    "           ╚═════╤══════╝",
    "                 ░",
    "     ┌───────────┴─────────────┐",
    "     │                         │",
    "     │    s              D     │",
    "     └─────────────────────────┘",
};

struct DemoLevel {
  int level;
  const std::vector<std::string>& drawing;
  bool linux_editor = false;  // UTF-8 and LF rather than code page 437 and CR LF
};

const DemoLevel kLevels[] = {
    {1, kDrawingLevel1}, {2, kDrawingLevel2}, {3, kDrawingLevel3, true}, {7, kDrawingLevel7}};

// The CP437 bytes of a UTF-8 text.
std::string Cp437Text(const std::string& utf8) {
  std::optional<std::string> bytes = Utf8ToCp437(utf8);
  if (!bytes) throw std::runtime_error("a drawing holds a character outside code page 437");
  return *bytes;
}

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
// status where they differ. Grid positions are squares of the level's drawing
// (drawing line + 2, position + 2): blanks inside rooms, or corridor squares
// for the players on a path.
const std::vector<DemoPlayer> kPlayers = {
    {"Marla Thistlewood", 0, "09:14:52", 1, 4, 8, 1, 34, 120, 15230, 2240, "11010000100000010000",
     1},
    {"Grimble", 1, "21:40:07", 2, 10, 30, 0, 58, 12, 4410, 310, "10000001000000000000"},
    {"Sable Wren", 3, "17:02:33", 1, 16, 20, 1, 12, 377, 820, 640, "01000100001000000000", 0, 1},
    {"Dunstan Pike", 6, "06:55:10", 2, 11, 47, 1, 47, 89, 7125, 1875, "10100010110100100000"},
    // A free slot: the player was deleted, the bytes stay.
    {"Old Hobnail", 200, "13:13:13", 1, 16, 10, 1, 60, 0, 2950, 15, "00000000000000000000", 0, 0, 0,
     0},
    {"Juniper Vale", 0, "11:27:45", 1, 17, 50, 1, 8, 460, 1310, 1180, "00010000000011000000"},
    {"Captain Fennick", 20, "19:31:02", 7, 14, 25, 0, 60, 0, 22860, 5605, "11111000111000001110", 0,
     0, 2},
    {"Tarquin Mossby", 45, "23:05:49", 2, 5, 6, 1, 21, 233, 3390, 740, "00100000000000000000"},
    {"Newcomer Pell", 12, "20:48:16", 7, 10, 45, 1, 3, 500, 0, 1000, "00000000000000000000", 0, 0,
     7},
    {"Lady Kestrel", 90, "08:19:27", 1, 11, 30, 1, 44, 150, 9870, 4420, "00001100000100000001"},
    {"Bodo the Bold", 400, "15:36:58", 2, 16, 42, 0, 60, 0, 31004, 12, "10001000000000000100"},
    {"Red Ottoline", 2, "22:11:39", 7, 4, 5, 1, 60, 5, 98765, 123456, "11111111111111111111"},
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

// Each drawing, then its level file made as the converter makes it.
void WriteLevels(const fs::path& dir) {
  PosixFiles host;
  Files files(host, dir.string());
  for (const DemoLevel& demo : kLevels) {
    std::string drawing_name = DrawingFileName(static_cast<float>(demo.level));
    std::string drawing;
    for (const std::string& line : demo.drawing) {
      drawing += demo.linux_editor ? line + "\n" : Cp437Text(line) + kLineEnd;
    }
    WriteWholeFile(files.HostPath(drawing_name), drawing);
    SaveDrawingAsLevel(files, demo.level);
  }
}

// The sysop's record, as the sign-on makes it when the log has no free slot
// left: the letters below need its number.
constexpr const char* kSysop = "SYSOP";

UserRecord SysopRecord() {
  UserRecord r = NewUserRecord();
  r.UserName = kSysop;
  r.LastDate = DateDaysAgo(0);
  r.LastTime = "08:30:00";
  r.MinutesRan = 0;
  r.Cloaked = 1;
  return r;
}

struct DemoLetter {
  std::int16_t in_use;
  const char* from;  // names in the log
  const char* to;
  int days_ago;
  const char* topic;
  std::array<const char*, kLinesPerLetter> lines;
};

// In slot order. Slot 3 was deleted and keeps its letter until the mail is
// compacted; the purge deletes the letters of the long idle players.
const std::vector<DemoLetter> kLetters = {
    {1,
     "Marla Thistlewood",
     kSysop,
     0,
     "Stuck behind the east door",
     {"Dear Sysop,", "", "The door on the east side of the big hall will not",
      "open, and I carry the Brass Key. Is it a bug, or am I",
      "missing something? Three nights I have tried it now.", "", "Marla"}},
    {1,
     kSysop,
     "Grimble",
     1,
     "Welcome back",
     {"Grimble,", "", "Good to see you in the Trov again. The stairs of",
      "level 2 moved last week, so look before you leap.", "Mind the corridor past the well.", "",
      "Your Sysop"}},
    {0,
     "Old Hobnail",
     kSysop,
     205,
     "Gone fishing",
     {"Sysop,", "", "I shall be away for the summer. Keep my gold safe.", "", "", "", "Hobnail"}},
    {1,
     "Lady Kestrel",
     kSysop,
     91,
     "My Magic Charm",
     {"To the keeper of the Trov:", "", "My Magic Charm vanished the night the lights went",
      "out on level 1. Could it be found and given back?", "", "With thanks,", "Lady Kestrel"}},
    {1,
     "Juniper Vale",
     "Marla Thistlewood",
     0,
     "Meet me on level 2",
     {"Marla,", "", "Found a room full of old torches past the stairs.",
      "Meet me there tonight and bring the key.", "", "", "Juniper"}},
    {1,
     "Bodo the Bold",
     "Tarquin Mossby",
     401,
     "You owe me a torch",
     {"Tarquin,", "", "You borrowed my Lit Torch and never gave it back.", "I want it back.", "",
      "", "Bodo"}},
};

std::int16_t UserNumberOf(const std::vector<UserRecord>& users, const char* name) {
  for (size_t k = 0; k < users.size(); ++k) {
    if (TrimRight(users[k].UserName) == name) return static_cast<std::int16_t>(k + 1);
  }
  throw std::runtime_error(std::string("a demo letter names no player ") + name);
}

// MailCntl.dat and Mail.dat of the letters; every MailWaiting is 1 exactly
// when a letter in use is addressed to that user.
void WriteLetters(const fs::path& dir, std::vector<UserRecord>& users) {
  std::string index;
  std::string text;
  for (UserRecord& user : users) user.MailWaiting = 0;
  std::int64_t slot = 0;
  for (const DemoLetter& letter : kLetters) {
    ++slot;
    MailCntlRecord r;
    r.InUse = letter.in_use;
    r.FromUser = UserNumberOf(users, letter.from);
    r.ToUser = UserNumberOf(users, letter.to);
    r.FromName = FixedWidth(letter.from, 31);
    r.ToName = FixedWidth(users[static_cast<size_t>(r.ToUser - 1)].UserName, 31);
    r.SentDate = DateDaysAgo(letter.days_ago);
    r.Topic = FixedWidth(letter.topic, 30);
    r.Word112 = 1;
    r.FirstLine = FirstLineOfSlot(slot);
    r.LastLine = LastLineOfSlot(slot);
    index += EncodeMailCntl(r);
    for (const char* line : letter.lines) text += EncodeMailLine({1, FixedWidth(line, 55)});
    if (letter.in_use == 1) users[static_cast<size_t>(r.ToUser - 1)].MailWaiting = 1;
  }
  WriteWholeFile(dir / std::string(kMailIndexName), index);
  WriteWholeFile(dir / std::string(kMailTextName), text);
}

// Squares a player has stood on, rows top to bottom and columns left to right;
// from each the squares around it were seen, as from a landing square.
struct WalkedArea {
  int top, left, bottom, right;
};

struct DemoMemory {
  const char* name;
  std::vector<WalkedArea> walked;  // besides the player's own square
};

// Every player in use who has played; Newcomer Pell has not yet, so the game
// has not made his file.
const std::vector<DemoMemory> kMemories = {
    // Round the first room, along the upper corridor and down the west one.
    {"Marla Thistlewood", {{4, 6, 6, 17}, {5, 19, 5, 30}, {8, 12, 14, 13}}},
    {"Grimble", {}},
    {"Sable Wren", {}},
    {"Dunstan Pike", {}},
    {"Juniper Vale", {}},
    // Landed in the hall of the teleport square and took the corridor south.
    {"Captain Fennick", {{10, 18, 12, 32}, {14, 25, 16, 25}, {17, 25, 17, 38}}},
    {"Tarquin Mossby", {}},
    {"Lady Kestrel", {{10, 27, 12, 34}}},  // the hall of the teleport square
    {"Bodo the Bold", {}},
    {"Red Ottoline", {}},
    {"Wick Ambersmoke", {}},
};

// TrovData\GameN.DAT of each player above: the player's level as its level
// file holds it, and the remembered map of what was seen.
void WriteMemoryFiles(const fs::path& dir, const std::vector<UserRecord>& users) {
  PosixFiles host;
  Files files(host, dir.string());
  for (const DemoMemory& memory : kMemories) {
    std::int16_t user_number = UserNumberOf(users, memory.name);
    const UserRecord& user = users[static_cast<size_t>(user_number - 1)];
    int level_file = files.FreeFile();
    files.OpenRandom(level_file, LevelFileName(user.Level, LevelNameForm::kConverter),
                     kLevelRecordLength);
    LevelGrid grid = ReadLevelGrid(files, level_file);
    files.Close(level_file);
    SeenMap seen = LandingSeenMap(grid, Spot{user.Row, user.Column});
    for (const WalkedArea& area : memory.walked) {
      for (int r = area.top; r <= area.bottom; ++r) {
        for (int c = area.left; c <= area.right; ++c) RevealAround(seen, grid, Spot{r, c});
      }
    }
    ReplaceMemoryLayers(files, MemoryFileName(user_number, MemoryNameForm::kPlayerView), grid,
                        seen);
  }
}

void MakeDemo(const fs::path& dir) {
  fs::create_directories(dir / "TrovData");
  WriteWholeFile(dir / "Trov.CFG", TextLines(kConfigLines));
  WriteLevels(dir);
  std::vector<UserRecord> users;
  for (const DemoPlayer& player : kPlayers) users.push_back(RecordOf(player));
  users.push_back(SysopRecord());
  WriteLetters(dir, users);
  std::string log;
  for (const UserRecord& user : users) log += EncodeUserRecord(user);
  WriteWholeFile(dir / std::string(kUserLogName), log);
  WriteMemoryFiles(dir, users);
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

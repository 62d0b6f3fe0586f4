/*
 * Builds the game directory that the fault sweeps start from and runs one operation on it with a
 * chosen file call set to fail. `WriteFaultGame` lays out the files, whose user numbers, squares
 * and mail slots have to agree with each other. `RunStopped` then takes two pictures with
 * `TreeOf`, one from the host's callback before the fault and one after the files are closed.
 */
#include "reliability/fault_game.h"

#include <fstream>
#include <sstream>

#include "data/user_record.h"
#include "levels/hand_made_level.h"
#include "mail/hand_made_mail.h"
#include "platform/failure.h"
#include "users/review_fixture.h"

namespace trov::test {
namespace {

UserRecord Playing(const std::string& name, int row, int column, int mail_waiting) {
  UserRecord user = Player(name);
  user.Level = 1;
  user.Row = static_cast<std::int16_t>(row);
  user.Column = static_cast<std::int16_t>(column);
  user.InRoom = 1;
  user.Points = 5000;
  user.Cash = 300;
  user.MovesLeft = 120;
  user.Inventory = "10100000000000000000";
  user.MailWaiting = static_cast<std::int16_t>(mail_waiting);
  return user;
}

// A room with the player's squares inside it, a path beside, and the teleport square.
HandMadeGrid LevelOneGrid() {
  HandMadeGrid grid = FramedGrid();
  // The players are placed in rows 10 and 11, columns 18 to 22, between these two lines.
  for (int c = 15; c <= 30; ++c) {
    CellOf(grid, 8, c) = '\xC4';
    CellOf(grid, 12, c) = '\xC4';
  }
  for (int c = 31; c <= 36; ++c) CellOf(grid, 10, c) = '\xC4';
  // The same square is passed as " 9" and " 25" when the level file is written, so both must be
  // changed together.
  CellOf(grid, 9, 25) = 'X';
  return grid;
}

const char* const kDrawing[] = {
    "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF",
    "\xB3 U    X \xB3",
    "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9",
    "   D",
};

}  // namespace

void WriteFaultGame(TestMachine& tm, bool idle_player) {
  std::string config;
  for (const char* line : {"The Trov", "0", "300", "60", "1", "Sysop Sam", "1", "40", "1", "08:00",
                           "22:00", "1", "0", "0", "2400"}) {
    config += std::string(line) + "\r\n";
  }
  tm.WriteFile("Trov.CFG", config);

  UserRecord sysop = Player("SYSOP");
  sysop.MailWaiting = 1;
  UserRecord bodo = Playing("Bodo the Bold", 10, 22, 1);
  // Only Bodo's date is replaced; the others keep the one that `Player` gives them.
  if (idle_player) bodo.LastDate = "11-18-2025";
  // The order sets the user numbers: sysop 1, Marla 2, Bodo 3 and Wick 4, as in the constants of
  // the header.
  tm.WriteFile("Trov.Log", LogOf({sysop, Playing("Marla Thistlewood", 10, 20, 0), bodo,
                                  Playing("Wick Ambersmoke", 11, 18, 0)}));

  // Slot 1: Marla to the sysop; slot 2 is free; slot 3: the sysop to Bodo;
  // slot 4: Wick to Bodo.
  tm.WriteFile("MailCntl.dat",
               IndexBytes(1, 1, kMarla, kSysopUser, 1) + IndexBytes(0, 2, kWick, kMarla, 8) +
                   IndexBytes(1, 3, kSysopUser, kBodo, 15) + IndexBytes(1, 4, kWick, kBodo, 22));
  // The free slot 2 gets its letter text too, so there are four letters for four index entries.
  tm.WriteFile("Mail.dat", LetterLines(1) + LetterLines(2) + LetterLines(3) + LetterLines(4));

  HandMadeGrid level_one = LevelOneGrid();
  tm.WriteFile("TrovData/Trov1.DAT", LevelFileBytes(1, " 9", " 25", level_one));
  tm.WriteFile("TrovData/Trov2.DAT", LevelFileBytes(2, " 12", " 40", FramedGrid()));
  std::string drawing;
  for (const char* line : kDrawing) drawing += std::string(line) + "\r\n";
  tm.WriteFile("TrovData/Trov3", drawing);

  // Each memory file: the level as the player copied it, then a seen map.
  std::string memory;
  for (int r = 1; r <= 21; ++r) memory += Padded(level_one[r - 1], 80);
  // Odd rows are all '0' and even rows all '1', 80 characters each, so neighbouring rows differ.
  for (int r = 1; r <= 21; ++r) memory += std::string(80, r % 2 ? '0' : '1');
  for (int user : {kMarla, kBodo, kWick}) {
    tm.WriteFile("TrovData/Game" + std::to_string(user) + ".dat", memory);
  }
}

FileTree TreeOf(const std::filesystem::path& folder) {
  FileTree tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    std::string name = std::filesystem::relative(entry.path(), folder).string();
    if (entry.is_directory()) {
      tree[name] = kFolderMark;
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    tree[name] = content.str();
  }
  return tree;
}

StoppedRun RunStopped(FaultHost& host, TestMachine& tm, int k, int error, FaultKind kind,
                      const std::function<void()>& operation) {
  StoppedRun run;
  // If the host never calls this, `at_kill` stays empty.
  host.before_fault = [&] { run.at_kill = TreeOf(tm.dir.path()); };
  host.Arm(k, error, kind);
  try {
    operation();
  } catch (const Failure&) {
    run.failed = true;
  }
  run.calls = static_cast<int>(host.calls().size());
  // The callback refers to the local `run`, so it must not stay in the host after the return.
  host.before_fault = nullptr;
  // Closed before the second picture, so that it shows the files as they are once nothing is open.
  tm.files.CloseAll();
  run.after = TreeOf(tm.dir.path());
  return run;
}

}  // namespace trov::test

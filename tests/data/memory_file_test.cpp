/*
 * Checks the per-user memory files, made of 80-byte records whose first 65 bytes are map cells.
 * The name tests cover the three spellings and show that they reach one file on disk. The cell
 * tests then read and write single records through an open file number and compare the stored
 * bytes, above all the 15 bytes after the cells, which a write must carry over.
 */
#include "data/memory_file.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "data/hand_made_bytes.h"
#include "support/failure_code.h"
#include "support/test_machine.h"

namespace trov {
namespace {

using test::RandomBytes;
using test::TestMachine;

struct NameCase {
  std::int64_t user;
  MemoryNameForm form;
  const char* name;
};

TEST(MemoryFileName, DigitsWithoutABlankInEachSpelling) {
  const NameCase cases[] = {
      {3, MemoryNameForm::kPlayerView, "TrovData\\Game3.DAT"},
      {100, MemoryNameForm::kPlayerView, "TrovData\\Game100.DAT"},
      {12, MemoryNameForm::kTeleport, "TrovData\\Game12.Dat"},
      {12, MemoryNameForm::kZap, "TrovData\\Game12.dat"},
  };
  for (const NameCase& c : cases) EXPECT_EQ(MemoryFileName(c.user, c.form), c.name) << c.user;
}

// The file on disk matches none of the three spellings exactly. A lookup that minded case would
// create a new, empty file, which the length check and the final count of one file would reveal.
TEST(MemoryFileName, AllThreeSpellingsReachTheFileTheGameMade) {
  TestMachine tm;
  std::string bytes = RandomBytes(42 * 80, 5);
  tm.WriteFile("trovdata/GAME12.DAT", bytes);
  for (MemoryNameForm form :
       {MemoryNameForm::kPlayerView, MemoryNameForm::kTeleport, MemoryNameForm::kZap}) {
    int file = tm.files.FreeFile();
    tm.files.OpenRandom(file, MemoryFileName(12, form), kMemoryRecordLength);
    EXPECT_EQ(tm.files.Lof(file), 42 * 80);
    EXPECT_EQ(ReadMemoryCells(tm.files, file, 23), bytes.substr(22 * 80, 65));
    tm.files.Close(file);
  }
  EXPECT_EQ(test::RegularFilesUnder(tm.dir.path()).size(), 1u);
}

// The directory is made up front because one test opens Game7.DAT before it exists, and the open
// creates the file there.
class MemoryCellsTest : public ::testing::Test {
 protected:
  MemoryCellsTest() { std::filesystem::create_directory(tm.dir / "TrovData"); }
  int Open() {
    int file = tm.files.FreeFile();
    tm.files.OpenRandom(file, "TrovData\\Game7.DAT", kMemoryRecordLength);
    return file;
  }
  std::string Stored() { return tm.ReadFile("TrovData/Game7.DAT"); }

  TestMachine tm;
};

TEST_F(MemoryCellsTest, ReadsTheSixtyFiveCellsOfARecord) {
  std::string bytes = RandomBytes(42 * 80, 9);
  tm.WriteFile("TrovData/Game7.DAT", bytes);
  int file = Open();
  EXPECT_EQ(ReadMemoryCells(tm.files, file, 1), bytes.substr(0, 65));
  EXPECT_EQ(ReadMemoryCells(tm.files, file, 42), bytes.substr(41 * 80, 65));
}

TEST_F(MemoryCellsTest, CellsPastTheEndOfTheFileReadAsZeros) {
  std::string bytes = RandomBytes(22 * 80 + 30, 10);
  tm.WriteFile("TrovData/Game7.DAT", bytes);
  int file = Open();
  // Record 23 starts at byte 1760 and the file has 30 bytes left, so 35 zeros complete the 65
  // cells. Record 30 lies wholly past the end.
  EXPECT_EQ(ReadMemoryCells(tm.files, file, 23), bytes.substr(22 * 80) + std::string(35, '\0'));
  EXPECT_EQ(ReadMemoryCells(tm.files, file, 30), std::string(65, '\0'));
}

// Each record must be read before it is written, or its last 15 bytes would be lost. A row shorter
// than 65 is filled with blanks: nine characters and 56 blanks.
TEST_F(MemoryCellsTest, WritingCellsKeepsTheGamesBytesAndEveryOtherRecord) {
  std::string bytes = RandomBytes(45 * 80, 11);
  tm.WriteFile("TrovData/Game7.DAT", bytes);
  int file = Open();
  std::string cells = RandomBytes(65, 12);
  WriteMemoryCells(tm.files, file, 5, cells);
  WriteMemoryCells(tm.files, file, 42, "short row");
  tm.files.Close(file);

  std::string expected = bytes;
  expected.replace(4 * 80, 65, cells);
  expected.replace(41 * 80, 65, "short row" + std::string(56, ' '));
  EXPECT_EQ(Stored(), expected);
}

// Writing record 22 of an empty file lengthens it to 1760 bytes. The 15 bytes after the cells come
// from the read past the end, hence zeros.
TEST_F(MemoryCellsTest, ARecordWrittenPastTheEndKeepsTheZerosItReadBack) {
  int file = Open();
  WriteMemoryCells(tm.files, file, 22, std::string(65, 'a'));
  tm.files.Close(file);
  std::string stored = Stored();
  ASSERT_EQ(stored.size(), 22u * 80);
  EXPECT_EQ(stored.substr(21 * 80), std::string(65, 'a') + std::string(15, '\0'));
}

}  // namespace
}  // namespace trov

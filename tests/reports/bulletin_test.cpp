/*
 * These tests check the score bulletin at three levels: the files WriteBulletin leaves in a
 * folder, the text forms built from a ScoreBoard, and the ranking from TopPlayers. The file tests
 * share a fixture that writes a small game through TestMachine, runs WriteBulletin and compares
 * the bytes with stored copies. SgrScreen then plays the .ANS like a small terminal, so colours
 * and positions can be checked cell by cell. A seeded random test builds boards directly, without
 * files, and holds the ANS, ASC, UTF-8 and HTML forms to shared rules.
 */
#include "reports/write_bulletin.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "data/user_record.h"
#include "platform/cp437.h"
#include "reports/bulletin_text.h"
#include "support/test_machine.h"

namespace trov {
namespace {

namespace fs = std::filesystem;
using test::TestMachine;

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string Golden(const std::string& name) {
  return ReadBytes(fs::path(TROV_TEST_DATA_DIR) / "reports" / "golden" / name);
}

// Fields not set here keep what NewUserRecord gives them. The tests use status 1 for a player and
// other values for a slot that must not be ranked.
UserRecord Player(std::string name, std::int16_t level, std::int32_t points, std::int32_t cash,
                  std::string last_date, std::int16_t status = 1) {
  UserRecord user = NewUserRecord();
  user.Status = status;
  user.UserName = std::move(name);
  user.Level = level;
  user.Points = points;
  user.Cash = cash;
  user.LastDate = std::move(last_date);
  return user;
}

// The sysop ahead of everyone, a tie, a free slot with the most points of
// all, a name of 31 characters and one full of display codes.
void WriteSmallGame(TestMachine& tm) {
  tm.WriteFile("Trov.CFG", "Lantern Hollow BBS\r\n1\r\n300\r\n60\r\n1\r\nSysop\r\n7\r\n500\r\n");
  std::string log;
  for (const UserRecord& user : {
           Player("SYSOP", 7, 900000, 1000, "12-23-2026"),
           Player("bob", 3, 500, 4000, "12-20-2026"),
           Player("Ada", 5, 500, 1000, "12-21-2026"),
           Player("Ghost", 9, 99999, 5, "01-01-2026", 0),
           Player("Bartholomew Quillfeather-Smythe", 12, 750, -20, "11-30-2026"),
           Player(std::string("|12Evil@X1F\x01K\x03\x1b[2J\x1a"
                              "End"),
                  1, 100, 50, "12-23-2026"),
           Player("zed", 0, -5, 0, "12-01-2026"),
       }) {
    // Records are joined without a separator, so each one's place in the log is its place in this
    // list.
    log += EncodeUserRecord(user);
  }
  tm.WriteFile("Trov.Log", log);
}

class BulletinTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(out_); }
  std::string Written(const std::string& name) { return ReadBytes(out_ / name); }
  TestMachine tm;
  // Members are initialised in the order they are declared, so tm must stay above out_, which is
  // built from tm.dir.
  fs::path out_ = tm.dir / "text";
};

TEST_F(BulletinTest, TheFourFilesOfASmallGameAreByteForByteTheHandWrittenOnes) {
  WriteSmallGame(tm);
  WriteBulletin(tm.cx, out_.string(), 10);
  EXPECT_EQ(Written("TROVSCOR.ANS"), Golden("small_game.ANS"));
  EXPECT_EQ(Written("TROVSCOR.ASC"), Golden("small_game.ASC"));
  EXPECT_EQ(Written("TROVSCOR.UTF8ANS"), Golden("small_game.UTF8ANS"));
  EXPECT_EQ(Written("trovscor.html"), Golden("small_game.html"));
}

TEST_F(BulletinTest, AGameNobodyHasPlayedSaysSo) {
  // Only the sysop, who is never ranked.
  tm.WriteFile("Trov.CFG", "Lantern Hollow BBS\r\n");
  tm.WriteFile("Trov.Log", EncodeUserRecord(Player("SYSOP", 7, 0, 1000, "12-23-2026")));
  WriteBulletin(tm.cx, out_.string(), 10);
  EXPECT_EQ(Written("TROVSCOR.ASC"), Golden("no_players.ASC"));
  EXPECT_NE(Written("trovscor.html").find("<p>No one has played Trov yet.</p>"), std::string::npos);
  EXPECT_EQ(Written("trovscor.html").find("<table>"), std::string::npos);
}

TEST_F(BulletinTest, FilesAreReplacedWholeUnderTheSpellingTheyHave) {
  WriteSmallGame(tm);
  {
    // The inner block closes the stream, so the old text is in the file before WriteBulletin
    // replaces it.
    std::ofstream(out_ / "TrovScor.asc")
        << "an old bulletin, longer than the new one will be " << std::string(4000, 'x');
  }
  WriteBulletin(tm.cx, out_.string(), 2);
  EXPECT_FALSE(fs::exists(out_ / "TROVSCOR.ASC"));
  std::string replaced = ReadBytes(out_ / "TrovScor.asc");
  EXPECT_EQ(replaced.find("old bulletin"), std::string::npos);
  EXPECT_NE(replaced.find("Ada"), std::string::npos);
  // The top two are the 31-character name with 750 points and Ada with 500. Bob also has 500, but
  // loses the tie by name and is cut off.
  EXPECT_EQ(replaced.find("bob"), std::string::npos) << "only the top two";
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(out_)) names.push_back(entry.path().filename());
  // Four entries mean that neither a second spelling nor a temporary file was left behind.
  EXPECT_EQ(names.size(), 4u);
}

// ---- The .ANS as a terminal shows it. ----

struct Cell {
  char32_t glyph = U' ';
  int fg = 7, bg = 0;
};

// A terminal of 80x25 that knows only what a bulletin may hold: SGR colours,
// CR, LF and the byte 26 that ends a display file. Anything else fails.
class SgrScreen {
 public:
  explicit SgrScreen(const std::string& cp437) { Render(cp437); }
  // Rows and columns count from 1, as on a terminal: At(9, 6) reads cells_[8][5]. Rows must lie in
  // 1 to 25 and columns in 1 to 80, since nothing checks them.
  const Cell& At(int row, int column) const { return cells_[row - 1][column - 1]; }
  std::string Text() const {
    std::string text;
    for (const auto& row : cells_) {
      std::string line;
      for (const Cell& cell : row) AppendUtf8(line, cell.glyph);
      // Trailing blanks are dropped. On a blank row find_last_not_of gives npos, and adding 1
      // wraps it to 0, which leaves an empty line.
      text += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
    }
    return text;
  }

 private:
  // Kept out of the constructor because the ASSERT macros return from the function they stand in,
  // which works only where it returns void. A failed one ends the rendering, not the whole test.
  void Render(const std::string& cp437) {
    size_t i = 0;
    for (; i < cp437.size(); ++i) {
      auto byte = static_cast<unsigned char>(cp437[i]);
      if (byte == 0x1a) break;
      if (byte == 0x1b) {
        // Sequence returns the index of the closing 'm', and the loop's own increment steps past
        // it.
        i = Sequence(cp437, i);
      } else if (byte == '\r') {
        column_ = 0;
      } else if (byte == '\n') {
        // LF moves down without touching the column, so a line that lacks its CR would continue to
        // the right and show up as misplaced text.
        ++row_;
        ASSERT_LT(row_, 25) << "the bulletin scrolled";
      } else {
        ASSERT_GE(byte, 0x20) << "control byte " << int(byte) << " on row " << row_ + 1;
        ASSERT_NE(byte, 0x7f);
        ASSERT_LT(column_, 79) << "row " << row_ + 1 << " is wider than 79 columns";
        cells_[row_][column_++] = {Cp437ToUnicode(byte), fg_ + (bold_ ? 8 : 0), bg_};
      }
    }
    // After the break i is the index of byte 26, so it equals size - 1 only if nothing follows.
    // Without that byte the loop ends at size and this fails too.
    EXPECT_EQ(i, cp437.size() - 1) << "byte 26 must end the file, and only there";
  }
  size_t Sequence(const std::string& bytes, size_t at) {
    size_t end = bytes.find('m', at);
    EXPECT_TRUE(at + 1 < bytes.size() && bytes[at + 1] == '[' && end != std::string::npos)
        << "an escape that is not SGR";
    // Takes what lies between '[' and 'm'. For ESC[1;36m at index 0, end is 6 and the 4 characters
    // "1;36" remain.
    std::string parameters = bytes.substr(at + 2, end - at - 2);
    EXPECT_EQ(parameters.find_first_not_of("0123456789;"), std::string::npos) << parameters;
    std::istringstream in(parameters);
    for (std::string p; std::getline(in, p, ';');) {
      // An empty parameter counts as 0, so ESC[;36m resets the colours before it selects cyan.
      int n = p.empty() ? 0 : std::stoi(p);
      if (n == 0)
        fg_ = 7, bg_ = 0, bold_ = false;
      else if (n == 1)
        bold_ = true;
      else if (n >= 30 && n <= 37)
        fg_ = n - 30;
      else if (n >= 40 && n <= 47)
        bg_ = n - 40;
      else
        ADD_FAILURE() << "SGR " << n;
    }
    return end;
  }
  std::array<std::array<Cell, 80>, 25> cells_{};
  int row_ = 0, column_ = 0;
  int fg_ = 7, bg_ = 0;
  bool bold_ = false;
};

// Bold adds 8 to the base colour in Render, so SGR 1 with 36 gives 14 and with 37 gives 15.
constexpr int kBrightCyan = 8 + 6, kBrightWhite = 8 + 7, kWhite = 7;

TEST_F(BulletinTest, TheAnsShowsTheExpectedScreenAndNoNameRecolours) {
  WriteSmallGame(tm);
  WriteBulletin(tm.cx, out_.string(), 10);
  SgrScreen screen(Written("TROVSCOR.ANS"));
  EXPECT_EQ(screen.Text(), Golden("small_game_screen.txt"));
  // Row 9 holds the name full of codes: its colour runs unbroken to the date.
  for (int column = 6; column <= 36; ++column) {
    EXPECT_EQ(screen.At(9, column).fg, kBrightCyan) << column;
    EXPECT_EQ(screen.At(9, column).bg, 0) << column;
  }
  EXPECT_EQ(screen.At(9, 2).fg, kBrightWhite);
  EXPECT_EQ(screen.At(9, 69).fg, kWhite);
  // The next row starts zed in the usual name colour, so nothing leaked out of the row above.
  EXPECT_EQ(screen.At(10, 6).fg, kBrightCyan);
  EXPECT_EQ(screen.At(10, 6).glyph, U'z');
}

// Names of every byte, a BBS name of any length, up to 100 players: the
// files stay within their rules and the three text forms stay one text.
TEST_F(BulletinTest, AnyNamesKeepTheFilesWithinTheirRules) {
  // The fixed seed repeats the same boards on every run, so the round shown by a failure can be
  // reproduced.
  std::mt19937 random(25);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    ScoreBoard board;
    board.date = "12-23-2026";
    board.bbs_name = std::string(static_cast<size_t>(random() % 120), '|');
    for (auto& c : board.bbs_name) c = static_cast<char>(random() % 256);
    // Round 0 covers the full 100 players; later rounds have 0 to 19, which includes an empty
    // board.
    const int players = round == 0 ? 100 : static_cast<int>(random() % 20);
    for (int p = 0; p < players; ++p) {
      ScoreRow row;
      row.rank = p + 1;
      row.name.resize(31);
      for (auto& c : row.name) c = static_cast<char>(random() % 256);
      if (p == 1) row.name = "<script>alert(1)</script>&\"'";
      row.level = static_cast<std::int16_t>(random());
      row.points = static_cast<std::int32_t>(random());
      // The remainder is 0 to 2147483647, so the cash runs from -1 down to -2147483648, the widest
      // negative value, without overflowing on the way.
      row.cash = -static_cast<std::int32_t>(random() % 2147483648u) - 1;
      row.last_date = "\x1b[5m\x1a@X4F|0";
      board.rows.push_back(row);
    }
    std::string ans = AnsBulletin(board);
    // The constructor does the checking. A board of 100 players cannot fit the 25 rows of the
    // screen, so it is left out here.
    if (players <= 20) SgrScreen check(ans);
    // Line by line, with the colour taken out: at most 79 columns, no control byte.
    std::string plain;
    for (size_t i = 0; i < ans.size(); ++i) {
      if (ans[i] == '\x1b') {
        i = ans.find('m', i);
        continue;
      }
      plain += ans[i];
    }
    EXPECT_EQ(AscBulletin(board), plain);
    // The last byte, 26, is cut off first; otherwise it would be read as a line without its CR.
    std::istringstream lines(plain.substr(0, plain.size() - 1));
    for (std::string line; std::getline(lines, line);) {
      ASSERT_TRUE(line.ends_with('\r'));
      line.pop_back();
      EXPECT_LE(line.size(), 79u);
      for (char c : line) {
        auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte >= 32 && byte != 127 && byte != 255 && c != '|' && c != '@') << int(byte);
      }
    }
    std::string utf8 = Utf8AnsBulletin(board);
    std::optional<std::u32string> characters = Utf8ToUnicode(utf8);
    ASSERT_TRUE(characters.has_value());
    std::string back;
    for (char32_t c : *characters) {
      // ASCII, including ESC, CR, LF and byte 26, is copied unchanged; other characters go back
      // through the code page. The result must be the .ANS byte for byte.
      back += c < 0x80 ? static_cast<char>(c) : static_cast<char>(UnicodeToCp437(c));
    }
    EXPECT_EQ(back, ans);
    // The name with markup belongs to the second player, so it exists only on boards of two or
    // more.
    if (players > 1) {
      std::string html = HtmlBulletin(board);
      EXPECT_EQ(html.find("<script"), std::string::npos);
      EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;&amp;&quot;&#39;"),
                std::string::npos);
      EXPECT_TRUE(Utf8ToUnicode(html).has_value());
    }
  }
}

// SYSOP is left out despite trailing spaces and 99 points, as is the record with status 2. Three
// players share 30 points and rank 1, so carl comes fourth, and the limit of 4 cuts off Eve.
// Because al precedes Bea, letter case does not decide the order.
TEST(TopPlayers, RanksByPointsThenNameWithEqualRanksForEqualPoints) {
  std::vector<UserRecord> records = {
      Player("carl", 1, 10, 0, ""),    Player("SYSOP  ", 1, 99, 0, ""), Player("Bea", 1, 30, 0, ""),
      Player("al", 1, 30, 0, ""),      Player("Dee", 1, 30, 0, ""),     Player("Eve", 1, 5, 0, ""),
      Player("free", 1, 77, 0, "", 2),
  };
  std::vector<ScoreRow> rows = TopPlayers(records, 4);
  ASSERT_EQ(rows.size(), 4u);
  std::vector<std::pair<int, std::string>> got;
  for (const ScoreRow& row : rows) got.emplace_back(row.rank, row.name);
  EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{
                     {1, "al"}, {1, "Bea"}, {1, "Dee"}, {4, "carl"}}));
  EXPECT_TRUE(TopPlayers({}, 10).empty());
}

}  // namespace
}  // namespace trov

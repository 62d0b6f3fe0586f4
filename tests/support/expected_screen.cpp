/*
 * Turns the simulated screen and the expected text into the same form, rows of Unicode characters
 * of one fixed width, and compares them row by row. ScreenMatches loads the text from the test
 * data and hands it to ScreenMatchesText, which collects the differing rows into one failure
 * message. Missing files and bad UTF-8 throw instead of counting as a difference.
 */
#include "support/expected_screen.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/cp437.h"

namespace trov::test {
namespace {

std::vector<std::u32string> ScreenRows(const Screen& screen) {
  std::vector<std::u32string> rows;
  for (int r = 1; r <= Screen::kRows; ++r) {
    std::u32string row;
    // GlyphAt counts rows and columns from 1, the vectors from 0.
    for (int c = 1; c <= Screen::kColumns; ++c) row += Cp437ToUnicode(screen.GlyphAt(r, c));
    rows.push_back(row);
  }
  return rows;
}

std::u32string DecodeUtf8(const std::string& s) {
  std::optional<std::u32string> characters = Utf8ToUnicode(s);
  if (!characters) throw std::runtime_error("an expected screen row is not UTF-8: " + s);
  return *characters;
}

std::string EncodeUtf8(const std::u32string& s) {
  std::string out;
  for (char32_t cp : s) AppendUtf8(out, cp);
  return out;
}

std::vector<std::u32string> ExpectedRows(const std::string& text) {
  std::vector<std::u32string> rows;
  std::istringstream in(text);
  std::string line;
  // Lines beyond the last screen row are ignored.
  while (std::getline(in, line) && rows.size() < Screen::kRows) {
    // getline splits at the line feed only, so a file with CR LF ends leaves the carriage return.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::u32string row = DecodeUtf8(line);
    // Done after decoding, so it counts characters and not bytes: a row of 80 line characters is
    // 240 bytes but stays whole. A longer line is cut.
    row.resize(Screen::kColumns, U' ');
    rows.push_back(row);
  }
  while (rows.size() < Screen::kRows) rows.emplace_back(Screen::kColumns, U' ');
  return rows;
}

}  // namespace

std::string ScreenAsUtf8(const Screen& screen) {
  std::string out;
  for (const auto& row : ScreenRows(screen)) out += EncodeUtf8(row) + "\n";
  return out;
}

std::string ReadTestData(const std::string& relative_path) {
  std::ifstream in(std::string(TROV_TEST_DATA_DIR) + "/" + relative_path, std::ios::binary);
  if (!in) throw std::runtime_error("no test file " + relative_path);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string LoadExpectedScreen(const std::string& relative_path) {
  return ReadTestData(relative_path);
}

::testing::AssertionResult ScreenMatchesText(const Screen& screen, const std::string& expected) {
  std::vector<std::u32string> got = ScreenRows(screen);
  std::vector<std::u32string> want = ExpectedRows(expected);
  std::string report;
  for (int r = 0; r < Screen::kRows; ++r) {
    if (got[r] != want[r]) {
      report += "row " + std::to_string(r + 1) + "\n  expected |" + EncodeUtf8(want[r]) +
                "|\n  actual   |" + EncodeUtf8(got[r]) + "|\n";
    }
  }
  if (report.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "screen differs:\n" << report;
}

::testing::AssertionResult ScreenMatches(const Screen& screen, const std::string& relative_path) {
  return ScreenMatchesText(screen, LoadExpectedScreen(relative_path));
}

}  // namespace trov::test

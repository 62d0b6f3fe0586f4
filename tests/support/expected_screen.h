#pragma once
// Whole-screen comparison with an expected screen kept as a 25-line UTF-8
// text file: the rows are compared as glyphs, with a row-by-row report.

#include <string>

#include <gtest/gtest.h>

#include "platform/screen.h"

namespace trov::test {

// The screen's 25 rows as UTF-8 text, trailing blanks kept.
std::string ScreenAsUtf8(const Screen& screen);
// The bytes of tests/<relative_path>.
std::string ReadTestData(const std::string& relative_path);
// Reads tests/<relative_path>: 25 lines; a line shorter than 80 columns is
// blank-filled, so trailing blanks need not be kept in the file.
std::string LoadExpectedScreen(const std::string& relative_path);
// Compares and, on a difference, names every row that differs.
::testing::AssertionResult ScreenMatches(const Screen& screen, const std::string& relative_path);
// The same against expected text given inline (25 lines of UTF-8).
::testing::AssertionResult ScreenMatchesText(const Screen& screen, const std::string& expected);

}  // namespace trov::test

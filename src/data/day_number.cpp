/*
 * Reads numbers out of text and turns dates into day counts that can be subtracted. DayNumber cuts
 * month, day and year from fixed positions and has NumericValue read them, so a short or damaged
 * date still gives a count.
 */
#include "data/day_number.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace trov {
namespace {

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Slice(std::string_view text, size_t from, size_t count) {
  // substr throws when it starts past the end; an empty piece reads as 0 instead.
  if (from >= text.size()) return {};
  return text.substr(from, count);
}

}  // namespace

double NumericValue(std::string_view text) {
  std::string number;
  size_t i = 0;
  auto skip_blanks = [&] {
    while (i < text.size() && IsBlank(text[i])) ++i;
  };
  skip_blanks();
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  bool any_digit = false, point = false;
  while (true) {
    // Blanks are skipped before every mantissa character, so "1 2" reads as 12. The exponent below
    // allows none.
    skip_blanks();
    if (i >= text.size()) break;
    char c = text[i];
    if (IsDigit(c)) {
      number += c;
      any_digit = true;
    } else if (c == '.' && !point) {
      number += c;
      point = true;
    } else {
      break;
    }
    ++i;
  }
  if (!any_digit) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    std::string exponent = "e";
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    bool exponent_digit = false;
    while (j < text.size() && IsDigit(text[j])) {
      exponent += text[j++];
      exponent_digit = true;
    }
    // An exponent letter without digits is dropped: "5E" reads as 5.
    if (exponent_digit) number += exponent;
  }
  return std::strtod(number.c_str(), nullptr);
}

float DayNumber(std::string_view date) {
  float month = static_cast<float>(NumericValue(Slice(date, 0, 2)));
  float day = static_cast<float>(NumericValue(Slice(date, 3, 2)));
  float year = static_cast<float>(NumericValue(Slice(date, 8, 2)));
  float before = 0;
  // A month past 13 only comes from a damaged record: it counts the whole year.
  for (int m = 1; static_cast<float>(m) < month && m <= 12; ++m) {
    before += static_cast<float>(kMonthDays[m - 1]);
  }
  // 03-05-1984 gives 3 * 365 + 59 + 5 = 1159, the 59 being January and February.
  return (year - 81.0f) * 365.0f + before + day;
}

float DaysBetween(std::string_view a, std::string_view b) {
  return std::fabs(DayNumber(a) - DayNumber(b));
}

}  // namespace trov

/*
 * Pins down the text of numbers, given as tables of value and expected string. A number that is
 * not negative starts with a blank where the minus would stand; Digits gives the same text without
 * that blank.
 */
#include "console/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace trov {
namespace {

TEST(NumberText, IntegersHaveABlankOrAMinusAndAllTheirDigits) {
  const std::vector<std::pair<long long, std::string>> cases = {
      {0, " 0"},
      {5, " 5"},
      {-5, "-5"},
      {32767, " 32767"},
      {-32768, "-32768"},
      {2147483647, " 2147483647"},
      {-2147483647LL - 1, "-2147483648"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(NumberText(value), text);
  // The field types of the records reach the same overloads.
  EXPECT_EQ(NumberText(std::int16_t{-32768}), "-32768");
  EXPECT_EQ(NumberText(std::int32_t{115}), " 115");
}

TEST(NumberText, SinglesHaveSevenSignificantDigitsAndNoZeroBeforeThePoint) {
  // Seven digits decide between the plain and the exponent form. 1e-7 fits as .0000001, but 1.1e-7
  // would need eight places after the point and becomes 1.1E-07. Likewise 9999999 stays plain
  // while 10000000 takes an exponent. Rounding to seven digits comes first, so 1234567.8 prints as
  // 1234568.
  const std::vector<std::pair<float, std::string>> cases = {
      {0.5f, " .5"},
      {-0.5f, "-.5"},
      {1.0f / 3.0f, " .3333333"},
      {2.0f / 3.0f, " .6666667"},
      {100.0f / 3.0f, " 33.33333"},
      {1.0f / 30.0f, " 3.333334E-02"},
      {0.000123f, " .000123"},
      {0.05f, " .05"},
      {1.1e-6f, " .0000011"},
      {1.1e-7f, " 1.1E-07"},
      {1e-7f, " .0000001"},
      {1e-8f, " 1E-08"},
      {2.5e-8f, " 2.5E-08"},
      {9999999.0f, " 9999999"},
      {10000000.0f, " 1E+07"},
      {1000000.0f, " 1000000"},
      {12345678.0f, " 1.234568E+07"},
      {-12345678.0f, "-1.234568E+07"},
      {1234567.8f, " 1234568"},
      {3.14159265f, " 3.141593"},
      {86399.95f, " 86399.95"},
      {5.0f, " 5"},
      {-7.0f, "-7"},
      {0.0f, " 0"},
      {400.0f / 115.0f, " 3.478261"},
      {1e38f, " 1E+38"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(NumberText(value), text) << value;
}

TEST(Digits, AreTheNumberWithoutItsLeadingBlank) {
  EXPECT_EQ(Digits(5), "5");
  EXPECT_EQ(Digits(0), "0");
  EXPECT_EQ(Digits(99), "99");
  // Only a blank is removed; a minus sign stays.
  EXPECT_EQ(Digits(-5), "-5");
}

}  // namespace
}  // namespace trov

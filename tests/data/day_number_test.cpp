/*
 * Checks arithmetic on month-day-year strings: the distance between two dates, the day number of
 * one date, and the lenient reading of numbers from text. The two date tests are driven by tables
 * whose rows each become a separate test. Exact comparison of floats is fine here because whole
 * numbers of this size are held exactly.
 */
#include "data/day_number.h"

#include <gtest/gtest.h>

#include <ostream>

namespace trov {
namespace {

struct BetweenCase {
  const char* a;
  const char* b;
  float days;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// struct.
void PrintTo(const BetweenCase& c, std::ostream* os) { *os << c.a << " / " << c.b; }

class DaysBetweenTest : public ::testing::TestWithParam<BetweenCase> {};

// Swapping the arguments must not change the sign of the result.
TEST_P(DaysBetweenTest, IsTheDistanceEitherWay) {
  const BetweenCase& c = GetParam();
  EXPECT_EQ(DaysBetween(c.a, c.b), c.days) << c.a << " / " << c.b;
  EXPECT_EQ(DaysBetween(c.b, c.a), c.days) << c.b << " / " << c.a;
}

INSTANTIATE_TEST_SUITE_P(
    Dates, DaysBetweenTest,
    ::testing::Values(
        BetweenCase{"12-31-2025", "01-01-2026", 1}, BetweenCase{"10-31-2025", "11-01-2025", 1},
        // No leap day: 29 February is 1 March.
        BetweenCase{"02-28-2024", "03-01-2024", 1}, BetweenCase{"02-29-2024", "03-01-2024", 0},
        BetweenCase{"06-01-2025", "06-10-2025", 9}, BetweenCase{"12-23-2026", "12-23-2026", 0},
        BetweenCase{"01-01-2025", "01-01-2026", 365},
        // Month 13 counts the whole year; a larger month counts as 13.
        BetweenCase{"13-01-2026", "01-01-2027", 0}, BetweenCase{"14-05-2026", "13-05-2026", 0},
        // Month 0 has no months before it, like January.
        BetweenCase{"00-05-2026", "01-05-2026", 0}));

struct DayCase {
  const char* date;
  float day_number;
};

void PrintTo(const DayCase& c, std::ostream* os) { *os << '"' << c.date << '"'; }

class DayNumberTest : public ::testing::TestWithParam<DayCase> {};

TEST_P(DayNumberTest, CountsFromTheYear81) {
  EXPECT_EQ(DayNumber(GetParam().date), GetParam().day_number) << GetParam().date;
}

// The expected value is (year - 81) * 365, plus the days in the months before, plus the day. For
// 12-23-2026 that is -55 * 365 + 334 + 23 = -19718, so years below 81 give negative numbers.
INSTANTIATE_TEST_SUITE_P(
    Dates, DayNumberTest,
    ::testing::Values(DayCase{"01-01-1981", 1}, DayCase{"12-31-1981", 365},
                      DayCase{"03-01-2024", (24 - 81) * 365 + 59 + 1},
                      DayCase{"12-23-2026", (26 - 81) * 365 + 334 + 23},
                      // Only the year's last two digits count.
                      DayCase{"03-01-1924", (24 - 81) * 365 + 59 + 1},
                      // Blanks or text give 0 for every part that holds no number.
                      DayCase{"          ", -81 * 365}, DayCase{"ab-cd-efgh", -81 * 365},
                      DayCase{"  -  -    ", -81 * 365},
                      DayCase{"05-xx-2026", (26 - 81) * 365 + 120},
                      DayCase{" 5- 7-  26", (26 - 81) * 365 + 120 + 7},
                      DayCase{"1x-05-2026", (26 - 81) * 365 + 5}, DayCase{"", -81 * 365}));

// Reading stops at the first character that cannot continue the number, so 1,000 gives 1. Blanks
// are skipped even between digits, which is why three groups join into 345678.
TEST(NumericValueTest, ReadsAsThePlatformDoes) {
  EXPECT_EQ(NumericValue("  42"), 42);
  EXPECT_EQ(NumericValue("-33/LP"), -33);
  EXPECT_EQ(NumericValue("1,000"), 1);
  EXPECT_EQ(NumericValue("  34  56  78"), 345678);
  EXPECT_EQ(NumericValue("1E2"), 100);
  EXPECT_EQ(NumericValue("abc"), 0);
  EXPECT_EQ(NumericValue(""), 0);
  EXPECT_EQ(NumericValue("."), 0);
}

}  // namespace
}  // namespace trov

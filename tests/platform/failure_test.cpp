/*
 * Checks the Failure exception, the table from errno to error code, and the conversions from
 * double to 16-bit and 32-bit integers. A conversion rounds to the nearest integer, with ties
 * going to the even one, and the range applies to the rounded value, so the cases crowd around the
 * limits. A failure must carry the line of the call that caused it, both when raised directly and
 * when raised by a conversion.
 */
#include "platform/failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace trov {
namespace {

TEST(Failure, CarriesCodeAndTheLineThatRaisedIt) {
  int line = 0;
  try {
    // The expected line is the one right after this, so the two statements must stay together.
    line = __LINE__ + 1;
    Raise(53, "Trov.Log: No such file or directory");
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), 53);
    EXPECT_EQ(failure.location(), line);
    EXPECT_EQ(failure.detail(), "Trov.Log: No such file or directory");
    EXPECT_NE(std::string(failure.what()).find("53"), std::string::npos);
    // Returning from the handler keeps the FAIL below for the case where nothing was thrown.
    return;
  }
  FAIL() << "nothing raised";
}

TEST(ErrorCodeForErrno, FollowsThePlatformTable) {
  struct Case {
    int errno_value;
    bool opening;
    bool parent_missing;
    int code;
  };
  // One errno can lead to different codes. ENOENT is 53, or 76 when the folder is missing, and
  // EPIPE is 75 at open but 57 during a transfer.
  const std::vector<Case> cases = {
      {ENOENT, true, false, 53},       {ENOENT, true, true, 76},       {ENOENT, false, false, 53},
      {ENOTDIR, true, false, 76},      {ELOOP, true, false, 76},       {EACCES, true, false, 75},
      {EPERM, true, false, 75},        {EISDIR, true, false, 75},      {EROFS, true, false, 70},
      {EBUSY, true, false, 70},        {ETXTBSY, true, false, 70},     {EAGAIN, false, false, 70},
      {EWOULDBLOCK, false, false, 70}, {ENOSPC, false, false, 61},     {EDQUOT, false, false, 61},
      {EFBIG, false, false, 61},       {EMFILE, true, false, 75},      {ENFILE, true, false, 75},
      {ENAMETOOLONG, true, false, 64}, {EINVAL, true, false, 64},      {EILSEQ, true, false, 64},
      {EEXIST, true, false, 58},       {EIO, false, false, 72},        {EIO, true, false, 72},
      {ENXIO, true, false, 68},        {ENODEV, true, false, 68},      {ENOMEDIUM, true, false, 71},
      {EBADF, false, false, 52},       {ENOMEM, false, false, 7},      {EPIPE, true, false, 75},
      {EPIPE, false, false, 57},       {ECONNRESET, false, false, 57},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorCodeForErrno(c.errno_value, c.opening, c.parent_missing), c.code)
        << "errno " << c.errno_value << " (" << std::strerror(c.errno_value) << ")"
        << (c.opening ? " at open" : " at transfer")
        << (c.parent_missing ? ", folder missing" : "");
  }
}

TEST(RoundHalfEven, TiesGoToTheEvenNeighbour) {
  const std::vector<std::pair<double, double>> cases = {
      {0.5, 0}, {1.5, 2}, {2.5, 2},  {3.5, 4},          {-2.5, -2},        {-3.5, -4},
      {2.4, 2}, {2.6, 3}, {-0.4, 0}, {32767.45, 32767}, {32767.55, 32768},
  };
  // The result for -0.4 may be negative zero, which still compares equal to 0.
  for (auto [value, rounded] : cases) EXPECT_EQ(RoundHalfEven(value), rounded) << value;
}

// The converted value, or nothing when the conversion overflowed (error 6).
std::optional<long long> Converted(auto convert, double value) {
  try {
    // Widening to long long lets the 16-bit and 32-bit tests share one type of expected value.
    return static_cast<long long>(convert(value));
  } catch (const Failure& failure) {
    // Without this check a failure with another code would pass for an overflow, since both return
    // nothing.
    EXPECT_EQ(failure.code(), 6) << value;
    return std::nullopt;
  }
}

constexpr std::nullopt_t kOverflow = std::nullopt;

TEST(CheckedInt16, RoundsHalfEvenAndOverflowsOutsideTheRange) {
  auto convert = [](double v) { return CheckedInt16(v); };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // 32767.5 lies between 32767 and 32768 and goes to the even 32768, which is too large. -32768.5
  // goes to the even -32768 and still fits, while -32768.6 rounds to -32769. NaN compares false
  // with everything, so a check that looks just for values too large or too small would let it
  // through.
  const std::vector<std::pair<double, std::optional<long long>>> cases = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {-2.5, -2},
      {32767, 32767},
      {32767.45, 32767},
      {32767.5, kOverflow},
      {32768, kOverflow},
      {-32768, -32768},
      {-32768.5, -32768},
      {-32768.6, kOverflow},
      {-40000, kOverflow},
      {nan, kOverflow},
      {inf, kOverflow},
      {-inf, kOverflow},
  };
  for (auto [value, want] : cases) EXPECT_EQ(Converted(convert, value), want) << value;
}

TEST(CheckedInt32, RoundsHalfEvenAndOverflowsOutsideTheRange) {
  auto convert = [](double v) { return CheckedInt32(v); };
  // A double holds 2147483647.5 exactly, so the tie at the upper limit is a real one.
  const std::vector<std::pair<double, std::optional<long long>>> cases = {
      {32767.5, 32768},
      {32767.55, 32768},
      {-2.5, -2},
      {2147483647.0, 2147483647},
      {2147483647.4, 2147483647},
      {2147483647.5, kOverflow},  // the even neighbour is 2147483648
      {-2147483648.0, -2147483648LL},
      {-2147483648.5, -2147483648LL},
      {-2147483649.0, kOverflow},
      {std::numeric_limits<double>::quiet_NaN(), kOverflow},
  };
  for (auto [value, want] : cases) EXPECT_EQ(Converted(convert, value), want) << value;
}

TEST(CheckedInt16, ReportsTheCallersLine) {
  int line = 0;
  try {
    // As above, the call must stay on the very next line.
    line = __LINE__ + 1;
    CheckedInt16(70000);
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.location(), line);
    return;
  }
  FAIL() << "no overflow";
}

}  // namespace
}  // namespace trov

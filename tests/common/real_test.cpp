// The stored real format: rounding at exact bit patterns, its range limits,
// and a sweep against an independent rounding by frexp/round/ldexp.

#include "common/real.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <random>

namespace zenota {
namespace {

// The stored format's limits as the hardware's long double: these tests
// build their cases with its arithmetic.
const long double kLargest = static_cast<double>(kRealLargest);
const long double kSmallest = static_cast<double>(kRealSmallest);

struct RoundingCase {
  const char* name;
  long double input;
  long double expected;
};

TEST(RoundToStored, ExactBitPatterns) {
  constexpr long double kUlpAtOne = 0x1p-39L;  // 40-bit significand
  const RoundingCase cases[] = {
      {"exact value unchanged", 1.0L + kUlpAtOne, 1.0L + kUlpAtOne},
      {"half an ulp goes away from zero", 1.0L + 0x1p-40L, 1.0L + kUlpAtOne},
      {"negative half goes away from zero", -(1.0L + 0x1p-40L), -(1.0L + kUlpAtOne)},
      {"just below half goes down", 1.0L + 0x1p-40L - 0x1p-63L, 1.0L},
      {"just above half goes up", 1.0L + 0x1p-40L + 0x1p-63L, 1.0L + kUlpAtOne},
      {"half above an odd significand", 1.0L + 3 * 0x1p-40L, 1.0L + 2 * kUlpAtOne},
      {"carry into the exponent", 2.0L - 0x1p-40L, 2.0L},
      {"largest stays", kLargest, kLargest},
      {"just below half past the largest", kLargest + 0x1p86L - 0x1p63L, kLargest},
      {"smallest stays", kSmallest, kSmallest},
      {"just below the smallest rounds up to it", 0x1p-128L * (1.0L - 0x1p-42L), kSmallest},
      {"half the smallest underflows to zero", 0x1p-129L, 0.0L},
      {"negative underflow gives plain zero", -0x1p-129L, 0.0L},
      {"negative zero gives plain zero", -0.0L, 0.0L},
      {"extended subnormal", std::numeric_limits<long double>::denorm_min(), 0.0L},
      {"one third", 1.0L / 3.0L, 0x1.5555555556p-2L},  // 0x1.555555555|0101... rounds up
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<double> stored = round_to_stored(c.input);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(static_cast<long double>(*stored), c.expected);
    EXPECT_EQ(std::signbit(*stored), std::signbit(c.expected));
  }
}

TEST(RoundToStored, BeyondTheLargestIsNotStored) {
  const long double cases[] = {
      kLargest + 0x1p86L,  // exactly half an ulp past the largest: away from zero
      -(kLargest + 0x1p86L),
      0x1p127L,
      1e39L,
      std::numeric_limits<long double>::infinity(),
      std::numeric_limits<long double>::quiet_NaN(),
  };
  for (const long double x : cases) {
    SCOPED_TRACE(static_cast<double>(x));
    EXPECT_FALSE(round_to_stored(x).has_value());
  }
}

// Independent rounding: scale the significand to 40 integer bits and round
// half away from zero with roundl.
std::optional<long double> reference_round(long double x) {
  if (x == 0) return 0.0L;
  int exponent = 0;
  const long double fraction = std::frexp(x, &exponent);  // [0.5, 1)
  const long double rounded = std::ldexp(std::round(std::ldexp(fraction, 40)), exponent - 40);
  if (std::fabs(rounded) < kSmallest) return 0.0L;
  if (std::fabs(rounded) > kLargest) return std::nullopt;
  return rounded;
}

TEST(RoundToStored, AgreesWithIndependentRoundingOnRandomValues) {
  std::mt19937_64 random(20261222);
  std::uniform_int_distribution<int> exponent(-132, 130);
  std::uniform_int_distribution<int> low_bits(0, 2);
  for (int i = 0; i < 200000; ++i) {
    long double x =
        std::ldexp(static_cast<long double>(random() | (1ULL << 63)), exponent(random) - 63);
    // Often land exactly on or next to a rounding tie of the 24 dropped bits.
    if (low_bits(random) == 0) {
      const int e = std::ilogb(x);
      x = std::ldexp(std::trunc(std::ldexp(x, 39 - e)) + 0.5L, e - 39);
    }
    if (i % 2 != 0) x = -x;
    SCOPED_TRACE(static_cast<double>(x));
    const std::optional<double> stored = round_to_stored(x);
    const std::optional<long double> expected = reference_round(x);
    ASSERT_EQ(stored.has_value(), expected.has_value());
    if (stored) {
      ASSERT_EQ(static_cast<long double>(*stored), *expected);
    }
  }
}

void store_too_large() {
  dup2(STDERR_FILENO, STDOUT_FILENO);  // the message goes to standard output
  const Real r{1e39L, FailureLocation{FailureArea::argument, 6}};
  (void)r;
}

TEST(Real, OverflowEndsTheRunWithFailure205) {
  EXPECT_EXIT(store_too_large(), ::testing::ExitedWithCode(205),
              "Runtime error 205 at 0002:0006\\.");
}

TEST(Int, TruncatesTowardZero) {
  const std::pair<long double, long double> cases[] = {
      {2.5L, 2.0L},
      {-2.5L, -2.0L},
      {0.5L, 0.0L},
      {1.5L, 1.0L},
      {-1.5L, -1.0L},
      {0.999L, 0.0L},
      {-0.999L, 0.0L},
      {7.0L, 7.0L},
      {3.0L - 0x1p-62L, 2.0L},  // the nearest double is 3
      {-(3.0L - 0x1p-62L), -2.0L},
      {0x1p52L - 0.5L, 0x1p52L - 1},
      {0x1p52L + 0.5L, 0x1p52L},
      {0x1p62L + 0.5L, 0x1p62L},
      {0x1p63L - 0.5L, 0x1p63L - 1},  // the largest fraction below 2^63
      {-(0x1p63L - 0.5L), -(0x1p63L - 1)},
      {0x1p63L, 0x1p63L},
      {1e30L, 1e30L},
  };
  for (const auto& [x, expected] : cases) {
    SCOPED_TRACE(static_cast<double>(x));
    EXPECT_EQ(Int(x), expected);
  }
}

}  // namespace
}  // namespace zenota

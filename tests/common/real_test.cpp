// The stored real format: rounding at exact bit patterns, its range limits,
// and a sweep against an independent rounding of the bits in integers.

#include "common/real.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <utility>

namespace zenota {
namespace {

// Pins how an Extended becomes a double of at most 40 significant bits, and how Int cuts off a
// fraction. Hand-picked cases put round_to_stored on ties, their neighbours and the range ends; a
// seeded sweep then compares it with reference_round, which starts from sign, exponent and
// significand. A value past the range comes back from round_to_stored as an empty optional, while
// building a Real from one ends the process, so that case runs as a death test.
struct RoundingCase {
  const char* name;
  Extended input;
  Extended expected;
};

TEST(RoundToStored, ExactBitPatterns) {
  constexpr Extended kOne = 1;
  constexpr Extended kUlpAtOne = 0x1p-39;  // 40-bit significand
  // Half a stored ulp at 1 is 2^-40, and 2^-63 is the last bit an Extended has there, so a tie's
  // neighbours are one Extended step away. 1 + 2^-40 tells the rule from ties to even, which would
  // give 1.
  const RoundingCase cases[] = {
      {"exact value unchanged", kOne + kUlpAtOne, kOne + kUlpAtOne},
      {"half an ulp goes away from zero", kOne + 0x1p-40, kOne + kUlpAtOne},
      {"negative half goes away from zero", -(kOne + 0x1p-40), -(kOne + kUlpAtOne)},
      {"just below half goes down", kOne + 0x1p-40 - 0x1p-63, kOne},
      {"just above half goes up", kOne + 0x1p-40 + 0x1p-63, kOne + kUlpAtOne},
      {"half above an odd significand", kOne + 3 * 0x1p-40, kOne + 2 * kUlpAtOne},
      {"carry into the exponent", Extended{2} - 0x1p-40, 2},
      {"largest stays", kRealLargest, kRealLargest},
      {"just below half past the largest", kRealLargest + 0x1p86 - 0x1p63, kRealLargest},
      {"smallest stays", kRealSmallest, kRealSmallest},
      {"just below the smallest rounds up to it", 0x1p-128 * (kOne - 0x1p-42), kRealSmallest},
      {"half the smallest underflows to zero", 0x1p-129, 0},
      {"negative underflow gives plain zero", -0x1p-129, 0},
      {"negative zero gives plain zero", -0.0, 0},
      {"extended subnormal", from_bits({0x0000, 1}), 0},
      {"one third", kOne / 3, 0x1.5555555556p-2},  // 0x1.555555555|0101... rounds up
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<double> stored = round_to_stored(c.input);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(Extended{*stored}, c.expected);
    // -0 and 0 compare equal, so the sign needs its own check: -2^-129 must give plain 0.
    EXPECT_EQ(std::signbit(*stored), std::signbit(static_cast<double>(c.expected)));
  }
}

TEST(RoundToStored, BeyondTheLargestIsNotStored) {
  const Extended cases[] = {
      kRealLargest + 0x1p86,  // exactly half an ulp past the largest: away from zero
      -(kRealLargest + 0x1p86),
      0x1p127,
      Extended{1e39},
      from_bits({0x7FFF, 0x8000000000000000}),  // infinity
      from_bits({0xFFFF, 0xC000000000000000}),  // NaN
  };
  for (const Extended x : cases) {
    SCOPED_TRACE(static_cast<double>(x));
    EXPECT_FALSE(round_to_stored(x).has_value());
  }
}

// Independent rounding, on the bits: the 64-bit significand rounded to 40
// bits, half away from zero, in integer arithmetic.
std::optional<double> reference_round(bool negative, int exponent, std::uint64_t significand) {
  std::uint64_t kept = (significand >> 24) + ((significand >> 23) & 1);  // [2^39, 2^40]
  // Reached when the top 40 bits are all ones and bit 23 is set: 2 - 2^-40 gives 2^40, which
  // becomes 2^39 with the exponent raised from 0 to 1.
  if (kept == std::uint64_t{1} << 40) {
    kept >>= 1;
    ++exponent;
  }
  // The range is judged after the carry: exponent -129 can still round up to 2^-128 and be kept,
  // and 126 can become 127 and be refused.
  if (exponent < -128) return 0.0;
  if (exponent > 126) return std::nullopt;
  // kept is now in [2^39, 2^40), which a double holds exactly, so nothing rounds a second time.
  const double magnitude = std::ldexp(static_cast<double>(kept), exponent - 39);
  return negative ? -magnitude : magnitude;
}

TEST(RoundToStored, AgreesWithIndependentRoundingOnRandomValues) {
  std::mt19937_64 random(20261222);
  std::uniform_int_distribution<int> exponent(-132, 130);
  std::uniform_int_distribution<int> low_bits(0, 2);
  for (int i = 0; i < 200000; ++i) {
    const int e = exponent(random);
    std::uint64_t significand = random() | (1ULL << 63);
    // Often land exactly on or next to a rounding tie of the 24 dropped bits.
    if (low_bits(random) == 0) {
      // The low 24 bits become 0x800000, a tie; the steps below turn them into 0x800001 or
      // 0x7FFFFF without touching the 40 kept bits.
      significand = (significand & ~((1ULL << 24) - 1)) | (1ULL << 23);
      if (i % 3 == 1) ++significand;
      if (i % 3 == 2) --significand;
    }
    const bool negative = i % 2 != 0;
    const Extended x =
        from_bits({static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (16383 + e)), significand});
    SCOPED_TRACE(static_cast<double>(x));
    const std::optional<double> stored = round_to_stored(x);
    const std::optional<double> expected = reference_round(negative, e, significand);
    ASSERT_EQ(stored.has_value(), expected.has_value());
    if (stored) {
      ASSERT_EQ(*stored, *expected);
    }
  }
}

// Runs in the death test's child process, whose standard error is what the pattern is matched
// against.
void store_too_large() {
  dup2(STDERR_FILENO, STDOUT_FILENO);  // the message goes to standard output
  const Real r{1e39, FailureLocation{FailureArea::argument, 6}};
  (void)r;
}

TEST(Real, OverflowEndsTheRunWithFailure205) {
  EXPECT_EXIT(store_too_large(), ::testing::ExitedWithCode(205),
              "Runtime error 205 at 0002:0006\\.");
}

TEST(Int, TruncatesTowardZero) {
  constexpr Extended k2To52 = 0x1p52;
  constexpr Extended k2To62 = 0x1p62;
  constexpr Extended k2To63 = 0x1p63;
  // Extended operands matter here: 2^63 - 0.5 takes all 64 significand bits, and a double would
  // round it to 2^63. From 2^63 on every Extended is whole.
  const std::pair<Extended, Extended> cases[] = {
      {2.5, 2},
      {-2.5, -2},
      {0.5, 0},
      {1.5, 1},
      {-1.5, -1},
      {0.999, 0},
      {-0.999, 0},
      {7, 7},
      {Extended{3} - 0x1p-62, 2},  // the nearest double is 3
      {-(Extended{3} - 0x1p-62), -2},
      {k2To52 - 0.5, k2To52 - 1},
      {k2To52 + 0.5, k2To52},
      {k2To62 + 0.5, k2To62},
      {k2To63 - 0.5, k2To63 - 1},  // the largest fraction below 2^63
      {-(k2To63 - 0.5), -(k2To63 - 1)},
      {k2To63, k2To63},
      {1e30, 1e30},
  };
  for (const auto& [x, expected] : cases) {
    SCOPED_TRACE(static_cast<double>(x));
    EXPECT_EQ(Int(x), expected);
  }
}

}  // namespace
}  // namespace zenota

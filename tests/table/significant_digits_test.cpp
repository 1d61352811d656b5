// The 18 significant digits of a double's exact value: a few values worked
// out by hand, and, where the standard library converts doubles itself,
// std::to_chars as the reference on random stored values over the whole
// exponent range, on the values whose 19th digit is an exact, final 5, and
// on the stored values and doubles next to each power of ten.

#include "table/significant_digits.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "common/bit_cast.hpp"
#include "common/decimal_to_extended.hpp"
#include "common/real.hpp"

// ZENOTA_HAVE_DOUBLE_TO_CHARS: the standard library's to_chars converts
// doubles, as the build's configure step found by compiling a call
// (tests/CMakeLists.txt). libstdc++ does from GCC 11 on, libc++ from
// version 14, which still leaves __cpp_lib_to_chars undefined in 16.
#if defined(ZENOTA_HAVE_DOUBLE_TO_CHARS)
#include <charconv>
#endif

namespace zenota {
namespace {

// "ddddddddddddddddddE<exponent>": the digits and the leading one's
// position, or "0" for no digits.
std::string text(const DecimalDigits& d) {
  if (d.count == 0) return "0";
  return std::string(d.digit.data(), d.digit.size()) + "E" + std::to_string(d.exponent);
}

TEST(SignificantDigits, KnownValues) {
  // The exact values were expanded with python3's decimal module
  // (Decimal(float) is exact), then rounded at the 18th digit by hand.
  struct Case {
    double x;
    const char* text;
  };
  const Case cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1.0, "100000000000000000E0"},
      {-2001.0, "200100000000000000E3"},
      // 4.940656458412465441765...e-324: the smallest subnormal.
      {std::numeric_limits<double>::denorm_min(), "494065645841246544E-324"},
      // 2.225073858507201383090...e-308: the smallest normal.
      {std::numeric_limits<double>::min(), "222507385850720138E-308"},
      // 1.797693134862315708145...e308: up at the 19th digit, 8.
      {std::numeric_limits<double>::max(), "179769313486231571E308"},
      // The stored format's ends: 2.938735877055718769921...e-39 (up) and
      // 1.701411834603144892267...e38 (down).
      {0x1p-128, "293873587705571877E-39"},
      {0x1.fffffffffep126, "170141183460314489E38"},
      // 0.1 is 0.1000000000000000055511..., 1e23 is 99999999999999991611392.
      {0.1, "100000000000000006E-1"},
      {1e23, "999999999999999916E22"},
      // Exact ties, 19 digits ending in 5: to the even 18th digit, 2 stays
      // and 7 goes up to 8.
      {123456789.0 + 1.0 / 1024, "123456789000976562E8"},  // ...0009765625
      {123456789.0 + 3.0 / 1024, "123456789002929688E8"},  // ...0029296875
      {-(123456789.0 + 3.0 / 1024), "123456789002929688E8"},
      // 32768.00151938199999694824...: up at the 19th digit, 6, through
      // four nines.
      {0x1.000000c726p+15, "327680015193820000E4"},
      // 2^74 * 10^9, 18889465931478580854784000000000: up at the 19th
      // digit, 5, for the nonzero digits after it, though nine zeros end it.
      {0x1.dcd65p+103, "188894659314785809E31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << c.x);
    EXPECT_EQ(text(significant_digits(c.x)), c.text);
  }
}

#if defined(ZENOTA_HAVE_DOUBLE_TO_CHARS)

#if defined(ZENOTA_FEWER_RANDOM_CASES)
constexpr int kRandomStoredCases = 20'000;
constexpr int kRandomDoubleCases = 2'000;
constexpr int kTieCasesPerExponent = 200;
#else
constexpr int kRandomStoredCases = 200'000;
constexpr int kRandomDoubleCases = 20'000;
constexpr int kTieCasesPerExponent = 2'000;
#endif

// The reference: to_chars with 17 digits after the point converts the
// double exactly and rounds once, to nearest with ties to even, as the
// C++ standard asks of it (by reference to printf's %.17e).
std::string reference(double x) {
  const double magnitude = std::fabs(x);
  if (magnitude == 0) return "0";
  char buffer[40];
  const std::to_chars_result end =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 17);
  // "d.ddddddddddddddddde[+-]dd..."
  std::string digits(1, buffer[0]);
  digits.append(buffer + 2, 17);
  const char* p = buffer + 2 + 17 + 1;
  const bool negative = *p == '-';
  int exponent = 0;
  for (++p; p < end.ptr; ++p) exponent = exponent * 10 + (*p - '0');
  return digits + "E" + std::to_string(negative ? -exponent : exponent);
}

// Counts the values whose digits differ from the reference's, naming the
// first few.
class Mismatches {
 public:
  void check(double x) {
    ++cases_;
    const std::string got = text(significant_digits(x));
    const std::string expected = reference(x);
    if (got == expected) return;
    if (++mismatches_ <= 10) {
      ADD_FAILURE() << std::hexfloat << x << std::defaultfloat << ": " << got << ", to_chars "
                    << expected;
    }
  }

  ~Mismatches() {
    EXPECT_EQ(mismatches_, 0) << "of " << cases_ << " values";
    EXPECT_GT(cases_, 0);
  }

  Mismatches() = default;
  Mismatches(const Mismatches&) = delete;
  Mismatches& operator=(const Mismatches&) = delete;

 private:
  int cases_ = 0;
  int mismatches_ = 0;
};

// A stored value: a 40-bit significand with its top bit set, times a power
// of two, over the format's whole range.
TEST(SignificantDigits, RandomStoredValuesAsToChars) {
  std::mt19937_64 random(20260119);
  std::uniform_int_distribution<std::uint64_t> significand(std::uint64_t{1} << 39,
                                                           (std::uint64_t{1} << 40) - 1);
  std::uniform_int_distribution<int> exponent(-128, 126);
  Mismatches mismatches;
  for (int i = 0; i < kRandomStoredCases; ++i) {
    const double x = std::ldexp(static_cast<double>(significand(random)), exponent(random) - 39);
    mismatches.check(x);
    mismatches.check(-x);
  }
}

// Beyond the stored values: random bit patterns, every finite double alike
// (subnormals included).
TEST(SignificantDigits, RandomDoublesAsToChars) {
  std::mt19937_64 random(1974);
  Mismatches mismatches;
  for (int i = 0; i < kRandomDoubleCases;) {
    const auto x = bit_cast<double>(random());
    if (!std::isfinite(x)) continue;
    mismatches.check(x);
    ++i;
  }
}

// The values whose exact decimal expansion has 19 significant digits and
// ends in 5, where the 18th digit goes to even: m * 2^-k with m odd is
// m * 5^k * 10^-k, and m * 5^k ends in 5 and has 19 digits when it lies in
// [10^18, 10^19). A stored m has at most 40 bits, which allows k from 9
// (5^9 * 2^40 above 10^18) to 27 (5^27 below 10^19). Each tie's
// neighbours m +- 1 (just off the tie) are checked too.
TEST(SignificantDigits, TiesAtTheNineteenthDigitAsToChars) {
  std::mt19937_64 random(5);
  constexpr std::uint64_t kTenToThe18 = 1'000'000'000'000'000'000;
  constexpr std::uint64_t kTenToThe19 = 10 * kTenToThe18;  // below 2^64
  constexpr std::uint64_t kLargestStoredSignificand = (std::uint64_t{1} << 40) - 1;
  Mismatches mismatches;
  int ties = 0;
  std::uint64_t five_to_the_k = 1;
  for (int k = 1; k <= 27; ++k) {
    five_to_the_k *= 5;
    if (k < 9) continue;
    const std::uint64_t lowest = (kTenToThe18 + five_to_the_k - 1) / five_to_the_k;
    const std::uint64_t highest =
        std::min((kTenToThe19 - 1) / five_to_the_k, kLargestStoredSignificand);
    ASSERT_LE(lowest, highest) << "k " << k;
    std::uniform_int_distribution<std::uint64_t> pick(lowest, highest);
    for (int i = 0; i < kTieCasesPerExponent; ++i) {
      std::uint64_t m = pick(random) | 1;
      if (m > highest) m -= 2;
      if (m < lowest) continue;  // a range of one even number
      const double x = std::ldexp(static_cast<double>(m), -k);
      ASSERT_TRUE(round_to_stored(x).has_value() && *round_to_stored(x) == x) << "a stored value";
      ++ties;
      for (const std::uint64_t n : {m - 1, m, m + 1}) {
        const double y = std::ldexp(static_cast<double>(n), -k);
        mismatches.check(y);
        mismatches.check(-y);
      }
    }
  }
  EXPECT_GT(ties, 0);
}

// The stored value the program holds for 10^p, from -38 to 38, and its
// three neighbours on either side; then the doubles nearest to 10^p over
// the double's range, and theirs. Just below a power of ten the digits are
// nines, which a carry runs through.
TEST(SignificantDigits, NextToPowersOfTenAsToChars) {
  Mismatches mismatches;
  const auto near = [&mismatches](double x, std::int64_t step) {
    for (std::int64_t k = -3; k <= 3; ++k) {
      const std::int64_t bits = bit_cast<std::int64_t>(x) + k * step;
      if (bits >= 0) mismatches.check(bit_cast<double>(bits));  // not below +0
    }
  };
  constexpr std::int64_t kStoredStep = std::int64_t{1} << 13;  // one stored ulp in a double's bits
  for (int p = -38; p <= 38; ++p) {
    const std::optional<Extended> power = decimal_to_extended(false, "1", p);
    ASSERT_TRUE(power.has_value());
    near(Real(*power).as_double(), kStoredStep);
  }
  for (int p = -323; p <= 308; ++p) {
    const std::optional<Extended> power = decimal_to_extended(false, "1", p);
    ASSERT_TRUE(power.has_value());
    near(static_cast<double>(*power), 1);
  }
}

#else

// A build that must run them (ZENOTA_REQUIRE_DOUBLE_TO_CHARS, the clang
// preset's) fails here instead of skipping.
TEST(SignificantDigits, AsToChars) {
#if defined(ZENOTA_REQUIRE_DOUBLE_TO_CHARS)
  FAIL() << "this build must compare with to_chars, but its standard library's does not "
            "convert doubles (or the configure step did not find that it does)";
#else
  GTEST_SKIP() << "this standard library's to_chars does not convert doubles, so there is no "
                  "reference to compare with";
#endif
}

#endif

}  // namespace
}  // namespace zenota

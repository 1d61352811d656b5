// The decimal conversion: on x86-64 with glibc, whose strtold is correctly
// rounded to the x87's format, against it on random decimals over the
// whole range and on exact midpoints between adjacent Extendeds, just
// above and just below them, and with long tails; everywhere, a few cases
// of known value.

#include "common/decimal_to_extended.hpp"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>

#if defined(__x86_64__) && defined(__GLIBC__)
#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <limits>

#include "common/soft_extended.hpp"
#endif

namespace zenota {
namespace {

using extended_bits::Bits;

#if defined(ZENOTA_FEWER_RANDOM_CASES)
constexpr int kRandomCases = 20'000;
constexpr int kMidpointCases = 2'000;
#else
constexpr int kRandomCases = 200'000;
constexpr int kMidpointCases = 20'000;
#endif

std::string hex(std::optional<Extended> x) {
  if (!x) return "beyond the largest";
  const Bits b = to_bits(*x);
  char text[40];
  std::snprintf(text, sizeof text, "%04X:%016" PRIX64, b.sign_exponent, b.significand);
  return text;
}

TEST(DecimalToExtended, KnownValues) {
  const auto value = [](std::string_view digits, std::int64_t scale) {
    return hex(decimal_to_extended(false, digits, scale));
  };
  EXPECT_EQ(value("1", 0), hex(Extended{1}));
  EXPECT_EQ(value("000150", -2), hex(Extended{1.5}));
  EXPECT_EQ(value("0", 4998), hex(Extended{0}));
  EXPECT_EQ(hex(decimal_to_extended(true, "25", -2)), hex(Extended{-0.25}));
  // 1 + 2^-64, halfway between 1 and 1 + 2^-63: to the even 1; any tail up.
  const std::string tie = "10000000000000000000542101086242752217003726400434970855712890625";
  EXPECT_EQ(value(tie, -64), hex(Extended{1}));
  EXPECT_EQ(value(tie + std::string(200000, '0') + "1", -200065),
            hex(from_bits({0x3FFF, 0x8000000000000001})));
  // 2^200 + 2^136 lies halfway between two Extendeds: to the even one. With
  // 1 more, far below the top 128 bits of the integer, only the sticky bit
  // of those tells it is above the tie: up.
  EXPECT_EQ(value("1606938044258990275629074378272922849168826893285325497434112", 0),
            "40C7:8000000000000000");
  EXPECT_EQ(value("1606938044258990275629074378272922849168826893285325497434113", 0),
            "40C7:8000000000000001");
  EXPECT_EQ(value("1", 4933), "beyond the largest");
  EXPECT_EQ(value("1", -4933), hex(Extended{0}));  // below the smallest normal
}

#if defined(__x86_64__) && defined(__GLIBC__)

std::optional<Extended> c_library(const std::string& text) {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  const long double v = strtold_l(text.c_str(), nullptr, c_locale);
  if (std::isinf(v)) return std::nullopt;
  if (std::fabs(v) < std::numeric_limits<long double>::min()) return Extended{0};
  return from_bits(SoftExtended{v}.bits());
}

// Counts the texts whose conversions differ, naming the first few.
class Mismatches {
 public:
  void check(bool negative, const std::string& digits, std::int64_t scale) {
    ++cases_;
    const std::string text = (negative ? "-" : "") + digits + "e" + std::to_string(scale);
    const std::string ours = hex(decimal_to_extended(negative, digits, scale));
    const std::string theirs = hex(c_library(text));
    if (ours == theirs) return;
    if (++count_ <= 5) {
      ADD_FAILURE() << text.substr(0, 100) << " (" << text.size() << " characters): " << ours
                    << ", strtold gives " << theirs;
    }
  }
  ~Mismatches() { EXPECT_EQ(count_, 0) << "mismatches in " << cases_ << " texts"; }

 private:
  long cases_ = 0;
  long count_ = 0;
};

TEST(DecimalToExtendedDifferential, RandomDecimalsOverTheWholeRange) {
  std::mt19937_64 random(5);
  const auto uniform = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  Mismatches m;
  for (int i = 0; i < kRandomCases; ++i) {
    const int length = uniform(0, 9) == 0 ? uniform(21, 800) : uniform(1, 21);
    std::string digits;
    for (int k = 0; k < length; ++k) digits += static_cast<char>('0' + uniform(0, 9));
    // Leading exponents from below the smallest subnormal to above the largest.
    const std::int64_t scale = uniform(-4960, 4940) - length + 1;
    m.check(uniform(0, 1) != 0, digits, scale);
  }
}

// a + b for non-negative decimals with the same number of fraction digits.
std::string add(const std::string& a, const std::string& b) {
  std::string x = a.size() >= b.size() ? a : b;
  const std::string& y = a.size() >= b.size() ? b : a;
  int carry = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    char& c = x[x.size() - 1 - i];
    if (c == '.') continue;
    const int sum = c - '0' + (i < y.size() ? y[y.size() - 1 - i] - '0' : 0) + carry;
    c = static_cast<char>('0' + sum % 10);
    carry = sum / 10;
  }
  return carry != 0 ? "1" + x : x;
}

// x / 2 for a non-negative decimal with a point, exactly (one more digit).
std::string halve(const std::string& x) {
  std::string y;
  int rest = 0;
  for (const char c : x + "0") {
    if (c == '.') {
      y += c;
      continue;
    }
    const int v = rest * 10 + (c - '0');
    y += static_cast<char>('0' + v / 2);
    rest = v % 2;
  }
  return y;
}

// The exact decimal of a long double with `fraction` fraction digits.
std::string exact(long double v, int fraction) {
  const int n = std::snprintf(nullptr, 0, "%.*Lf", fraction, v);
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.*Lf", fraction, v);
  text.pop_back();
  return text;
}

// digits and scale of a decimal with a point.
void check_decimal(Mismatches& m, const std::string& decimal) {
  const std::size_t point = decimal.find('.');
  std::string digits = decimal;
  std::int64_t scale = 0;
  if (point != std::string::npos) {
    digits.erase(point, 1);
    scale = -static_cast<std::int64_t>(decimal.size() - point - 1);
  }
  m.check(false, digits, scale);
}

TEST(DecimalToExtendedDifferential, MidpointsAndTheirNeighbours) {
  std::mt19937_64 random(6);
  const auto uniform = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  Mismatches m;
  for (int i = 0; i < kMidpointCases; ++i) {
    // Mostly moderate exponents; some over the whole range, whose decimals
    // run to thousands of digits, and the boundary of the subnormals.
    const int kind = uniform(0, 99);
    const int exponent = kind == 0   ? uniform(-16382, 16382)
                         : kind == 1 ? uniform(-16382, -16370)
                                     : uniform(-80, 80);
    std::uint64_t significand = random() | extended_bits::kLeadingBit;
    if (uniform(0, 1) == 0) significand &= ~std::uint64_t{1};  // an even one below the tie
    const long double a = std::ldexp(static_cast<long double>(significand), exponent - 63);
    const long double half_ulp = std::ldexp(1.0L, exponent - 64);
    const int fraction = std::max(0, 64 - exponent);
    const std::string midpoint = add(exact(a, fraction), exact(half_ulp, fraction));
    check_decimal(m, midpoint);
    check_decimal(m, midpoint + "1");                                       // just above
    check_decimal(m, midpoint + std::string(uniform(1, 3000), '0') + "1");  // far just above
    // Just below: the midpoint less one in a further digit.
    std::string below = midpoint + "0000";
    for (std::size_t k = below.size(); k-- > 0;) {
      if (below[k] == '.') continue;
      if (below[k] != '0') {
        --below[k];
        break;
      }
      below[k] = '9';
    }
    check_decimal(m, below);
  }
  // The midpoint between the largest subnormal and the smallest normal
  // number, which rounds up to the normal one (the even neighbour), and
  // just below it, which gives the subnormal: 0 here.
  const long double normal = std::numeric_limits<long double>::min();
  const long double subnormal = std::nextafter(normal, 0.0L);
  const std::string boundary = halve(add(exact(subnormal, 16445), exact(normal, 16445)));
  check_decimal(m, boundary);
  check_decimal(m, boundary + "1");
  std::string below = boundary;
  below.back() = static_cast<char>(below.back() - 1);  // it ends in 5
  check_decimal(m, below);
}

#endif

}  // namespace
}  // namespace zenota

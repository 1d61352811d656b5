#include "table/number_format.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/real.hpp"

namespace zenota {
namespace {

struct RealCase {
  Real value;
  int width;
  int decimals;
  const char* text;
};

void expect_texts(const std::vector<RealCase>& cases) {
  for (const RealCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << c.value.as_double() << " width " << c.width
                                    << " decimals " << c.decimals);
    EXPECT_EQ(format_real(c.value, c.width, c.decimals), c.text);
  }
}

// Decimal literals are given as Real{...L}, so a case is the value the
// program stores, not the literal. The expected texts were worked out with
// python3's fractions and decimal modules: the literal rounded to 64 bits
// (nearest, ties to even) and then to 40 bits (halves away from zero), the
// exact value expanded, rounded to 18 significant digits (ties to even), then
// at the last decimal (halves up). Where the exact stored value matters it is
// noted.

TEST(FormatReal, WritesTheTableAndHeaderFields) {
  expect_texts({
      {Real{13.9666666L}, 0, 2, "13.97"},  // 13.96666659999755...
      {Real{2001.0L}, 0, 0, "2001"},
      {Real{20.5L}, 0, 0, "21"},
      {Real{3.0L}, 2, 0, " 3"},
      {Real{59.0L}, 2, 0, "59"},
      {Real{}, 2, 0, " 0"},
      {Real{}, 0, 2, "0.00"},
      {Real{-0.004L}, 0, 2, "-0.00"},  // -0.003999999999997783...
      {Real{0.006L}, 0, 2, "0.01"},
      {Real{-13.9666666L}, 0, 2, "-13.97"},
  });
}

TEST(FormatReal, RoundsHalvesAwayFromZeroNotToEven) {
  expect_texts({
      {Real{0.125L}, 0, 2, "0.13"},  // exact ties
      {Real{-0.125L}, 0, 2, "-0.13"},
      {Real{2.5L}, 0, 0, "3"},
      {Real{-2.5L}, 0, 0, "-3"},
      {Real{0.5L}, 0, 0, "1"},  // the dropped digit is the leading one
      {Real{-0.5L}, 0, 0, "-1"},
      {Real{-0.4L}, 0, 0, "-0"},
      {Real{0.04L}, 0, 0, "0"},  // the first dropped position is above the leading digit
      // Just below a tie as stored: 9.994999999995343... and 0.99499999999989...
      {Real{9.995L}, 0, 2, "9.99"},
      {Real{0.995L}, 0, 2, "0.99"},
      // Just above: 0.05000000000001136...
      {Real{0.05L}, 0, 1, "0.1"},
  });
}

TEST(FormatReal, CarriesThroughNines) {
  expect_texts({
      {Real{9.9995L}, 0, 3, "10.000"},  // stored 9.99950000000535...
      {Real{-9.9995L}, 0, 3, "-10.000"},
      {Real{100.0L - 1.0L / 512}, 0, 2, "100.00"},  // 99.998046875 exactly
      {Real{1.0L - 1.0L / 512}, 0, 2, "1.00"},
      {Real{0.0096L}, 0, 2, "0.01"},
  });
}

TEST(FormatReal, WritesZerosBeyondTheEighteenthDigit) {
  expect_texts({
      // 2^80 = 1208925819614629174706176: 18 digits, then the 19th (4) is dropped.
      {Real{0x1p80L}, 0, 0, "1208925819614629170000000"},
      {Real{0x1p80L}, 0, 2, "1208925819614629170000000.00"},
      // 0.1 stored is 0.10000000000002273736754...
      {Real{0.1L}, 0, 25, "0.1000000000000227370000000"},
      // 2^-128 = 2.938735877055718769...e-39, rounded at its 7th digit.
      {Real{kRealSmallest}, 0, 45, "0.000000000000000000000000000000000000002938736"},
      {Real{kRealSmallest}, 0, 2, "0.00"},
      {Real{-kRealSmallest}, 0, 2, "-0.00"},
  });
}

TEST(FormatReal, RoundsToEighteenDigitsWithTiesToEven) {
  // Exact binary values with 19 significant digits, the last one a 5: the
  // 18th digit then goes to even, and the text at that digit shows it
  // (rounding the exact value halves up would end in 3 and in 8 alike).
  // A whole stored number never has such a tie: its 2-adic valuation is too
  // high for the digits after the 18th to be 5000....
  expect_texts({
      {Real{123456789.0L + 1.0L / 1024}, 0, 9, "123456789.000976562"},  // ...5625
      {Real{123456789.0L + 1.0L / 1024}, 0, 10, "123456789.0009765620"},
      {Real{123456789.0L + 3.0L / 1024}, 0, 9, "123456789.002929688"},  // ...96875
      {Real{-123456789.0L - 1.0L / 1024}, 0, 9, "-123456789.000976562"},
  });
}

TEST(FormatReal, UsesTheExponentFormFromTenToThe36) {
  const Real below_1e36{1e36L};  // stored 999999999999966543133399517472227328
  const Real above_1e36{below_1e36.as_double() + 0x1p80};  // the next stored
  expect_texts({
      {below_1e36, 0, 0, "999999999999966543000000000000000000"},
      {below_1e36, 0, 1, "999999999999966543000000000000000000.0"},
      {above_1e36, 0, 0, " 1.00000000000117547E+0036"},
      // 10^37 is stored as 9999999999997247579694765916372860928.
      {Real{1e37L}, 0, 0, " 9.99999999999724758E+0036"},
      {Real{-1e37L}, 0, 2, "-9.99999999999724758E+0036"},
      {Real{kRealLargest}, 0, 0, " 1.70141183460314489E+0038"},
      {Real{-kRealLargest}, 30, 0, "    -1.70141183460314489E+0038"},
  });
}

TEST(FormatReal, PadsToTheWidthButNeverCuts) {
  expect_texts({
      {Real{13.97L}, 8, 2, "   13.97"},
      {Real{13.97L}, 3, 2, "13.97"},
      {Real{-0.004L}, 6, 2, " -0.00"},
      {Real{2001.0L}, 2, 0, "2001"},
      {Real{2001.0L}, -5, 0, "2001"},
      {Real{0x1p80L}, 2, 0, "1208925819614629170000000"},
  });
}

// Below 10^18 a whole number's 18 significant digits are all of its digits,
// so its text is the number as std::to_string writes it, then a point and
// zeros for the decimals.
TEST(FormatReal, WholeNumbersBelowTenToThe18AreTheirDigits) {
  std::vector<long double> wholes;
  for (int n = -3000; n <= 3000; ++n) wholes.push_back(n);
  for (int n = 3000; n <= 300000; n += 997) {
    wholes.push_back(n);
    wholes.push_back(-n);
  }
  for (int e = 12; e <= 59; ++e) {  // powers of two, and their stored neighbours once whole
    const long double p = std::ldexp(1.0L, e);
    const long double step = std::ldexp(1.0L, std::max(e - 39, 0));
    for (const long double w : {p - step, p, p + step}) {
      wholes.push_back(w);
      wholes.push_back(-w);
    }
  }
  // The largest stored whole numbers below 10^18.
  wholes.push_back(999999999999737856.0L);
  wholes.push_back(-999999999999737856.0L);

  for (const long double w : wholes) {
    const Real v(w);
    SCOPED_TRACE(testing::Message() << static_cast<long long>(w));
    ASSERT_EQ(v.as_double(), w);  // each is a stored whole number
    for (const int width : {0, 2, 15, 16, 30}) {
      for (const int decimals : {0, 1, 3}) {
        std::string text = std::to_string(static_cast<long long>(w));
        // Appended one after the other: g++ 12 at -O3 warns of an overlap
        // (-Wrestrict, GCC bug 105329) in "." + std::string(...).
        if (decimals > 0) text.append(1, '.').append(static_cast<std::size_t>(decimals), '0');
        if (static_cast<int>(text.size()) < width) {
          text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
        }
        EXPECT_EQ(format_real(v, width, decimals), text)
            << "width " << width << " decimals " << decimals;
      }
    }
  }
  // From 10^18 on the 19th digit is written as 0.
  EXPECT_EQ(format_real(Real{1000000000000786432.0L}, 0, 0), "1000000000000786430");
}

TEST(FormatInteger, WritesDigitsRightAligned) {
  struct Case {
    std::int32_t value;
    int width;
    const char* text;
  };
  const Case cases[] = {
      {0, 2, " 0"},
      {3, 2, " 3"},
      {17, 2, "17"},
      {255, 2, "255"},
      {-5, 3, " -5"},
      {-5, 0, "-5"},
      {std::numeric_limits<std::int32_t>::max(), 0, "2147483647"},
      {std::numeric_limits<std::int32_t>::min(), 0, "-2147483648"},
      {std::numeric_limits<std::int32_t>::min(), 12, " -2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " width " << c.width);
    EXPECT_EQ(format_integer(c.value, c.width), c.text);
  }
}

}  // namespace
}  // namespace zenota

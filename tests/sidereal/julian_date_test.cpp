// Julian date of 0h UT: the published formula inside its window, the
// proleptic Gregorian calendar everywhere, checked against ERFA's eraCal2jd.

#include "sidereal/julian_date.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>

#include "common/bit_cast.hpp"
#include "support/death_test_output.hpp"

#if ZENOTA_HAVE_ERFA  // the comparisons with ERFA, where the library is
#include <erfa.h>
#endif

namespace zenota {
namespace {

Real R(long double x) { return Real(x); }

long double jd(long double den, long double mesic, long double rok) {
  return julian_date(R(den), R(mesic), R(rok)).as_double();
}

// The integer-part formula as published, evaluated left to right in
// extended precision and stored, with no correction.
long double published_formula(Real den, Real mesic, Real rok) {
  const Extended a = Extended{367} * rok;
  const Extended b = trunc(Extended{7} * (rok + trunc((mesic + Extended{9}) / 12)) / 4);
  const Extended c = trunc(Extended{275} * mesic / 9);
  const Real sigma{Extended{100} * rok + mesic - 190002.5};
  const Extended sign = sigma > 0 ? 1 : -1;
  return Real{a - b + c + den + 1721013.5 - Extended{0.5} * sign + 0.5}.as_double();
}

bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

#if ZENOTA_HAVE_ERFA
int days_in_month(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

long double erfa_julian_date(int y, int m, int d) {
  double mjd0 = 0;
  double mjd = 0;
  EXPECT_EQ(eraCal2jd(y, m, d, &mjd0, &mjd), 0);
  return static_cast<long double>(mjd0) + mjd;
}
#endif

TEST(SignOf, PositiveOnlyAboveZero) {
  const std::pair<long double, long double> cases[] = {
      {0.0L, -1.0L},     {-0.5L, -1.0L},  {0.5L, 1.0L},
      {0x1p-128L, 1.0L}, {1e-40L, -1.0L},  // the smallest stored; stored as 0 before the test
  };
  for (const auto& [x, expected] : cases) {
    SCOPED_TRACE(static_cast<double>(x));
    EXPECT_EQ(sign_of(R(x)).as_double(), expected);
  }
}

TEST(JulianDate, KnownDates) {
  EXPECT_EQ(jd(1, 1, 2000), 2451544.5L);  // half a day before J2000.0
  EXPECT_EQ(jd(1, 1, 2000) - jd(31, 12, 1999), 1.0L);
  EXPECT_EQ(jd(20.5L, 2, 2001), jd(20, 2, 2001) + 0.5L);  // a fraction of a day
  EXPECT_EQ(jd(4, 10, 1957), 2436115.5L);                 // Sputnik 1, a textbook example
}

TEST(JulianDate, DayPastTheMonthEndIsTheNextMonth) {
  const struct {
    long double den, mesic, next_den, next_mesic, rok;
  } cases[] = {
      // 32.12. gives month 13, which goes through the formula as it stands.
      {32, 1, 1, 2, 2001},   {29, 2, 1, 3, 2001},  {30, 2, 1, 3, 2000}, {31, 4, 1, 5, 1850},
      {32, 12, 1, 13, 1999}, {32, 1, 1, 2, -1234}, {29, 2, 1, 3, 2100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.rok));
    EXPECT_EQ(jd(c.den, c.mesic, c.rok), jd(c.next_den, c.next_mesic, c.rok));
  }
}

#if ZENOTA_HAVE_ERFA
TEST(JulianDate, MatchesErfaAndStepsByOneDayFromYearMinus4000To10000) {
  long double previous = erfa_julian_date(-4001, 12, 31);
  for (int y = -4000; y <= 10000; ++y) {
    for (int m = 1; m <= 12; ++m) {
      for (int d = 1; d <= days_in_month(y, m); ++d) {
        const long double value = jd(d, m, y);
        if (value != previous + 1 || value != erfa_julian_date(y, m, d)) {
          FAIL() << d << "." << m << "." << y << ": " << static_cast<double>(value) << ", ERFA "
                 << static_cast<double>(erfa_julian_date(y, m, d));
        }
        previous = value;
      }
    }
  }
}
#endif

TEST(JulianDate, EqualsThePublishedFormulaBitForBitInsideItsWindow) {
  // 1 March 1800 to 28 February 2100, with whole and fractional days.
  for (int y = 1800; y <= 2100; ++y) {
    for (int m = (y == 1800 ? 3 : 1); m <= (y == 2100 ? 2 : 12); ++m) {
      EXPECT_EQ(calendar_correction(R(m), R(y)), 0.0L) << m << "." << y;
      for (const long double d : {1.0L, 15.25L, 28.0L, 31.0L, 0.1L}) {
        const long double value = jd(d, m, y);
        const long double expected = published_formula(R(d), R(m), R(y));
        ASSERT_EQ(bit_cast<std::uint64_t>(static_cast<double>(value)),
                  bit_cast<std::uint64_t>(static_cast<double>(expected)))
            << static_cast<double>(d) << "." << m << "." << y;
      }
    }
  }
}

TEST(JulianDate, PublishedFormulaIsWrongByWholeDaysOutsideItsWindow) {
  // Worked out by hand: the formula counts 29 February 1800, 2100 and 2200.
  const struct {
    int m, y;
    long double correction;
  } cases[] = {{2, 1800, 1}, {1, 1800, 1}, {12, 1799, 1}, {3, 2100, -1}, {3, 2200, -2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.m << "." << c.y);
    EXPECT_EQ(calendar_correction(R(c.m), R(c.y)), c.correction);
    EXPECT_EQ(jd(1, c.m, c.y) - published_formula(R(1), R(c.m), R(c.y)), c.correction);
  }
  // Negative years, where the formula truncates and the calendar floors,
  // and far years, against ERFA.
  const std::pair<int, int> far[] = {{1, -1}, {3, -1}, {2, -4799}, {6, 1000000}, {12, 123456}};
  for (const auto& [m, y] : far) {
    SCOPED_TRACE(testing::Message() << m << "." << y);
    EXPECT_NE(calendar_correction(R(m), R(y)), 0.0L);
#if ZENOTA_HAVE_ERFA
    EXPECT_EQ(jd(1, m, y), erfa_julian_date(y, m, 1));
#endif
  }
}

TEST(JulianDate, InputsOutsideTheCalendarKeepThePublishedFormula) {
  const struct {
    long double den, mesic, rok;
  } cases[] = {
      {1, 2.5L, 1700},   // fractional month
      {1, 13, 1700},     // month past December
      {1, 0, 1700},      // month 0
      {10, 3, 1700.5L},  // fractional year
      {1, 1, 2e9L},      // beyond the corrected range of years
      {20, 0, 0},        // a single argument: month and year 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << static_cast<double>(c.mesic) << "." << static_cast<double>(c.rok));
    EXPECT_EQ(jd(c.den, c.mesic, c.rok), published_formula(R(c.den), R(c.mesic), R(c.rok)));
  }
}

TEST(JulianDate, CorrectedUpToAYearOfTenToTheNinth) {
  // Calendar facts at the ends of the corrected range.
  for (const int y : {1000000000, -1000000000 + 400, 123456789}) {
    SCOPED_TRACE(y);
    EXPECT_EQ(jd(1, 3, y) - jd(1, 3, y - 400), 146097.0L);  // days per 400 Gregorian years
    EXPECT_EQ(jd(1, 3, y) - jd(1, 2, y), 28.0L + (is_leap(y % 400) ? 1 : 0));
  }
}

TEST(JulianDate, AbsurdYearOverflowsWithFailure205) {
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        jd(1, 1, 1e37L);
      },
      ::testing::ExitedWithCode(205), "Runtime error 205 at 0004:000" ZENOTA_ANY_DIGIT "\\.");
}

}  // namespace
}  // namespace zenota

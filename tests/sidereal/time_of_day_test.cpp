// The time-of-day stage against the chain it stands for, evaluated here as
// compute_sidereal_time's description spells it: every stored quantity, bit
// for bit, near every rounding tie of the seconds, near 0 and 24 hours, at
// longitudes east and west, for UT hours up to 255; and the carry of a
// rounded 60.

#include "sidereal/time_of_day.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/bit_cast.hpp"
#include "common/decimal_to_extended.hpp"
#include "sidereal/reduce_to_day.hpp"

namespace zenota {
namespace {

// The chain, one stored quantity after another, with the plain whole part
// and the carry written out.
SiderealTime chain(Real gmst0, Extended ut_hours, Extended longitude_term) {
  const Real gmst{gmst0 + ut_hours};
  const Real lst = reduce_to_day(Real{gmst + longitude_term});
  Real hours{trunc(lst)};
  Real minutes{trunc((lst - hours) * 60)};
  Real seconds{trunc(((lst - hours) * 60 - minutes) * 60 + 0.5)};
  if (seconds >= 60) {
    seconds = Real{};
    minutes = Real{minutes + 1};
    if (minutes >= 60) {
      minutes = Real{};
      hours = Real{hours + 1};
      if (hours >= 24) hours = Real{};
    }
  }
  return {hours, minutes, seconds};
}

// The expression with its decimal constant as the program reads decimals,
// not as the constant is written in the program.
Extended literal_ut_hours(int hodina, int minuta) {
  static const Extended kRatio = decimal_to_extended(false, "10027379093", -10).value();
  return (static_cast<Extended>(hodina) + static_cast<Extended>(minuta) / 60) * kRatio;
}

Extended literal_longitude_hours(Real zemepisna_delka) { return zemepisna_delka / 360.0L * 24.0L; }

SiderealTime chain(Real gmst0, int hodina, int minuta, Real zemepisna_delka) {
  return chain(gmst0, literal_ut_hours(hodina, minuta), literal_longitude_hours(zemepisna_delka));
}

SiderealTime stage(Real gmst0, int hodina, int minuta, Real zemepisna_delka) {
  return local_sidereal_time(
      gmst0,
      ut_sidereal_hours(static_cast<std::uint8_t>(hodina), static_cast<std::uint8_t>(minuta)),
      longitude_hours(zemepisna_delka));
}

std::uint64_t bits(Real r) { return bit_cast<std::uint64_t>(r.as_double()); }

bool same(const SiderealTime& a, const SiderealTime& b) {
  return bits(a.hours) == bits(b.hours) && bits(a.minutes) == bits(b.minutes) &&
         bits(a.seconds) == bits(b.seconds);
}

long double seconds_of_day(const SiderealTime& t) {
  return t.hours.as_double() * 3600.0L + t.minutes.as_double() * 60.0L + t.seconds.as_double();
}

std::string describe(const SiderealTime& t) {
  return testing::PrintToString(t.hours.as_double()) + ":" +
         testing::PrintToString(t.minutes.as_double()) + ":" +
         testing::PrintToString(t.seconds.as_double());
}

// One input of the stage and the chain.
struct Instant {
  Real gmst0;
  int hodina = 0;
  int minuta = 0;
  Real zemepisna_delka;
};

testing::AssertionResult stage_is_chain(const Instant& i) {
  const SiderealTime expected = chain(i.gmst0, i.hodina, i.minuta, i.zemepisna_delka);
  const SiderealTime got = stage(i.gmst0, i.hodina, i.minuta, i.zemepisna_delka);
  if (same(got, expected)) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << std::hexfloat << "gmst0 " << i.gmst0.as_double() << " at " << i.hodina << ":"
         << i.minuta << ", longitude " << i.zemepisna_delka.as_double() << ": " << describe(got)
         << ", the chain " << describe(expected);
}

// The stored values just around the tie of the seconds (2k + 1) / 7200
// hours, k in [0, 86400): the two on either side of it, and one more each
// way. Worked out in integers: with the tie in [2^e, 2^(e+1)), the stored
// values there are m * 2^(e-39), and the one at or below the tie has
// m = floor((2k + 1) * 2^(34-e) / 225), as 7200 = 2^5 * 225. (At the top of
// the power of two the last one may need a 41st bit; stored, it moves up.)
struct TieNeighbours {
  std::vector<long double> values;  // from below to above
  bool exact = false;               // the tie itself is a stored value
};

TieNeighbours tie_neighbours(int k) {
  const std::int64_t numerator = 2 * std::int64_t{k} + 1;  // tie = numerator / 7200
  const auto tie_at_least = [numerator](int j) {           // tie >= 2^j
    return j >= 0 ? numerator >= (std::int64_t{7200} << j) : (numerator << -j) >= 7200;
  };
  int e = -14;  // the smallest tie, 1/7200, lies in [2^-13, 2^-12)
  while (tie_at_least(e + 1)) ++e;
  const std::int64_t scale = std::int64_t{1} << (34 - e);  // 2^(34-e), up to 2^48
  const std::int64_t m =
      numerator * (scale / 225) + numerator * (scale % 225) / 225;  // no overflow
  TieNeighbours n;
  n.exact = m * 225 == numerator * scale;
  for (std::int64_t d = -1; d <= 2; ++d) {
    n.values.push_back(std::ldexp(static_cast<long double>(m + d), e - 39));
  }
  return n;
}

TEST(TimeOfDay, UtTermIsTheExpressionAtEveryClockTime) {
  for (int h = 0; h < 256; ++h) {
    for (int m = 0; m < 256; ++m) {
      volatile int hodina = h;  // evaluated at run time, whatever the compiler folds
      volatile int minuta = m;
      const Extended expected = literal_ut_hours(hodina, minuta);
      ASSERT_EQ(ut_sidereal_hours(static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(m)),
                expected)
          << h << ":" << m;
    }
  }
}

TEST(TimeOfDay, LongitudeTermIsTheExpression) {
  std::mt19937_64 random(360);
  for (int i = 0; i < 100000; ++i) {
    const Real longitude{std::uniform_real_distribution<double>(-400, 400)(random)};
    ASSERT_EQ(longitude_hours(longitude), literal_longitude_hours(longitude))
        << std::hexfloat << longitude.as_double();
  }
}

// lst brought to each stored value around a tie, directly (gmst0 = lst, no
// clock, no longitude), a day up and a day down through the longitude, and
// from a clock time of its own with gmst0 chosen to land near it.
TEST(TimeOfDay, IsTheChainAroundEveryTieOfTheSeconds) {
  int exact_ties = 0;
  for (int k = 0; k < 86400; ++k) {
    const TieNeighbours n = tie_neighbours(k);
    if (n.exact) ++exact_ties;
    // The search found a tie: the seconds step by one across it.
    const SiderealTime below = chain(Real(n.values.front()), 0, 0, Real{});
    const SiderealTime above = chain(Real(n.values.back()), 0, 0, Real{});
    ASSERT_EQ(std::fmod(seconds_of_day(below) + 1, 86400), seconds_of_day(above)) << "tie " << k;

    const int hodina = k % 256;
    const int minuta = k / 256 % 256;
    for (const long double v : n.values) {
      const Real lst(v);
      ASSERT_TRUE(stage_is_chain({lst, 0, 0, Real{}}));
      ASSERT_TRUE(stage_is_chain({lst, 0, 0, Real{360}}));
      ASSERT_TRUE(stage_is_chain({lst, 0, 0, Real{-360}}));
      const Real gmst0 = reduce_to_day(Real{v - literal_ut_hours(hodina, minuta)});
      ASSERT_TRUE(stage_is_chain({gmst0, hodina, minuta, Real{}}));
    }
  }
  EXPECT_EQ(exact_ties, 384);  // the ties at odd multiples of 1/32 hour
}

// Random instants: every clock time, longitudes east and west within a
// circle and far beyond, gmst0 over the day and near its ends.
TEST(TimeOfDay, IsTheChainOnRandomInstants) {
  std::mt19937_64 random(1982);
  std::uniform_real_distribution<long double> day(0, 24);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> kind(0, 9);
  for (int i = 0; i < 400000; ++i) {
    Instant instant;
    instant.gmst0 = reduce_to_day(Real(day(random)));
    if (kind(random) == 0) instant.gmst0 = Real(std::ldexp(day(random), -kind(random) * 12));
    instant.hodina = kind(random) < 3 ? byte(random) : byte(random) % 24;
    instant.minuta = kind(random) < 3 ? byte(random) : byte(random) % 60;
    switch (kind(random)) {
      case 0:
        instant.zemepisna_delka = Real{std::uniform_real_distribution<double>(-1e5, 1e5)(random)};
        break;
      case 1:
        instant.zemepisna_delka = Real(std::ldexp(day(random) - 12, byte(random) - 140));
        break;
      default:
        instant.zemepisna_delka = Real{std::uniform_real_distribution<double>(-360, 360)(random)};
        break;
    }
    ASSERT_TRUE(stage_is_chain(instant));
  }
}

// lst (before its reduction) at the edges of the day and of the one-step
// reductions: gmst0 itself with no clock and no longitude, or a day or half a
// day off through the longitude, or a tiny longitude term.
TEST(TimeOfDay, IsTheChainNearZeroAndTwentyFourHours) {
  const long double edges[] = {0,        0x1p-128L, 0x1p-60L,      0x1p-24L,      0x1p-23L,
                               0x1p-20L, 0x1p-18L,  0x1p-9L,       0x1p-6L,       1.0L / 7200,
                               12,       16,        24 - 0x1p-35L, 24 - 0x1p-20L, 24 - 1.0L / 7200};
  const double longitudes[] = {0, 360, -360, 180, -180, 720, -720, 1e-30, -1e-30, -1e-12, -7e-8};
  for (const long double edge : edges) {
    const long double up = std::nextafter(static_cast<double>(edge), 1e9);
    const long double down = std::nextafter(static_cast<double>(edge), -1e9);
    for (const long double lst : {edge, up, down}) {
      const Real gmst0 = reduce_to_day(Real(lst));
      for (const double longitude : longitudes) {
        for (const int hodina : {0, 23, 24, 255}) {
          ASSERT_TRUE(stage_is_chain({gmst0, hodina, 0, Real{longitude}}));
        }
      }
    }
  }
}

// Just past a tie the seconds round up to 60, which carries.
TEST(TimeOfDay, RoundedSixtySecondsCarryIntoMinutesAndHours) {
  const struct {
    int tie;  // the tie at (2 tie + 1) / 7200 hours: tie seconds and a half
    int hours, minutes, seconds;
  } cases[] = {
      {4 * 3600 + 8 * 60 + 59, 4, 9, 0},
      {4 * 3600 + 59 * 60 + 59, 5, 0, 0},
      {23 * 3600 + 59 * 60 + 59, 0, 0, 0},
      {4 * 3600 + 8 * 60 + 58, 4, 8, 59},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tie);
    const Real lst(tie_neighbours(c.tie).values.back());  // above the tie
    const SiderealTime t = local_sidereal_time(lst, 0, 0);
    EXPECT_EQ(t.hours, c.hours);
    EXPECT_EQ(t.minutes, c.minutes);
    EXPECT_EQ(t.seconds, c.seconds);
  }
}

}  // namespace
}  // namespace zenota

// Meridian transits: against every second of the clock itself (the first
// second that reaches the right ascension, none skipped before it), and
// against ERFA's IAU 1982 GMST plus the longitude, within a second.

#include "sidereal/meridian_transit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <random>

#include "common/clock.hpp"
#include "sidereal/sidereal_clock.hpp"
#include "sidereal/time_of_day.hpp"

#if ZENOTA_HAVE_ERFA
#include <erfa.h>
#include <erfam.h>
#endif

namespace zenota {
namespace {

// Whether the clock has reached `target` (whole seconds) at s: within the
// half day after it.
bool reached(std::int64_t s, Extended longitude, std::int32_t target) {
  const std::int32_t past =
      (sidereal_seconds_at(s, longitude) - target + kSecondsPerDay) % kSecondsPerDay;
  return past < kSecondsPerDay / 2;
}

// The transit second by reading the clock every second from `from`.
std::int64_t transit_by_every_second(std::int64_t from, Extended longitude, double ra) {
  const auto target = static_cast<std::int32_t>(std::floor(ra + 0.5)) % kSecondsPerDay;
  std::int64_t s = from;
  while (reached(s - 1, longitude, target) || !reached(s, longitude, target)) ++s;
  return s;
}

TEST(MeridianTransit, IsTheFirstSecondThatReachesTheRightAscension) {
  const struct {
    std::int64_t from;
    long double degrees;
    double ra;
  } cases[] = {
      {982'627'200, 13.97L, 5 * 3600 + 35 * 60 + 17},  // 20.2.2001 0h, M42 at 13.97 E
      {982'627'200, 13.97L, 0},                        // the clock's wrap to 0
      {982'627'200, 13.97L, 86399},
      {982'627'200, 13.97L, 86399.5},  // taken as 0, past the wrap
      {982'627'200, -71.5L, 100.5},    // taken as 101
      {982'627'200, -71.5L, 100.49},   // taken as 100
      {982'627'200, 400, 43200},
      {-62'135'596'800, 3.9e6L, 12345},  // year 1, a longitude near the limit
      {kClockSecondsLimit - std::int64_t{3} * kSecondsPerDay, -13, 20000},
      {-kClockSecondsLimit + 1, 179.5L, 70000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " at " << c.degrees << ", ra " << c.ra);
    const Extended longitude = longitude_hours(Real{c.degrees});
    const std::int64_t expected = transit_by_every_second(c.from, longitude, c.ra);
    ASSERT_EQ(next_meridian_transit(c.from, longitude, c.ra), expected);
    // From the transit itself: the same second; from the next: a sidereal
    // day later.
    EXPECT_EQ(next_meridian_transit(expected, longitude, c.ra), expected);
    const std::optional<std::int64_t> next = next_meridian_transit(expected + 1, longitude, c.ra);
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, transit_by_every_second(expected + 1, longitude, c.ra));
    EXPECT_NEAR(static_cast<double>(*next - expected), 86164.09, 1.0);
  }
}

TEST(MeridianTransit, NoneBeyondTheClockOrForARightAscensionOutsideTheDay) {
  // Longitudes whose clock is held too coarsely, or stands still.
  for (const long double degrees : {3.94e6L, -3.94e6L, 1e30L}) {
    EXPECT_EQ(next_meridian_transit(0, longitude_hours(Real{degrees}), 20000), std::nullopt)
        << degrees;
  }
  const Extended longitude = longitude_hours(Real{13.97L});
  EXPECT_EQ(next_meridian_transit(kClockSecondsLimit - 10, longitude, 20000), std::nullopt);
  EXPECT_EQ(next_meridian_transit(kClockSecondsLimit + 1, longitude, 20000), std::nullopt);
  EXPECT_EQ(next_meridian_transit(-kClockSecondsLimit, longitude, 20000), std::nullopt);
  for (const double ra : {-0.5, 86400.0, std::nan("")}) {
    EXPECT_EQ(next_meridian_transit(0, longitude, ra), std::nullopt) << ra;
  }
}

#if ZENOTA_HAVE_ERFA
// ERFA's local sidereal time (UT1 = UT) at `s` seconds since 1970, in
// seconds of sidereal time, [0, 86400).
double erfa_lst(double s, double degrees) {
  const double days = std::floor(s / kSecondsPerDay);
  const double gmst =
      eraGmst82(2440587.5 + days, (s - days * kSecondsPerDay) / kSecondsPerDay) * 43200 / ERFA_DPI;
  const double lst = gmst + degrees * 240;
  return lst - kSecondsPerDay * std::floor(lst / kSecondsPerDay);
}

// Random starts from 1800 to 2200, longitudes and right ascensions: the
// transit second lies within a second of the instant at which ERFA's local
// sidereal time equals the right ascension (found by Newton's steps on it).
TEST(MeridianTransit, AgreesWithErfaGmst82WithinOneSecond) {
  std::mt19937_64 random(1982);
  std::uniform_int_distribution<std::int64_t> start(-5'364'662'400, 7'258'118'400);
  std::uniform_real_distribution<double> degrees(-180, 180);
  std::uniform_real_distribution<double> right_ascension(0, 86400);
  for (int i = 0; i < 3000; ++i) {
    const std::int64_t from = start(random);
    const double longitude = degrees(random);
    const double ra = right_ascension(random);
    SCOPED_TRACE(testing::Message() << from << " at " << longitude << ", ra " << ra);
    double t = static_cast<double>(from);
    double ahead = ra - erfa_lst(t, longitude);
    ahead -= kSecondsPerDay * std::floor(ahead / kSecondsPerDay);
    if (ahead < 2 || ahead > kSecondsPerDay - 2) continue;  // a transit at the start
    t += ahead / 1.0027379093;
    for (int step = 0; step < 3; ++step) {
      double off = erfa_lst(t, longitude) - ra;
      off -= kSecondsPerDay * std::round(off / kSecondsPerDay);
      t -= off / 1.0027379093;
    }
    const std::optional<std::int64_t> transit =
        next_meridian_transit(from, longitude_hours(Real{longitude}), ra);
    ASSERT_TRUE(transit);
    ASSERT_LT(std::fabs(static_cast<double>(*transit) - t), 1.0);
  }
}
#endif

}  // namespace
}  // namespace zenota

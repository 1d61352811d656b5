// Local mean sidereal time: the help screen's worked example, agreement with
// ERFA's IAU 1982 Greenwich mean sidereal time, far years against the
// published formula worked out exactly, and absurd inputs. (The
// time-of-day stage bit for bit, the carry among it: time_of_day_test.cpp.)

#include "sidereal/compute_sidereal_time.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <iomanip>
#include <random>

#include "sidereal/greenwich_sidereal_time_at_0h.hpp"
#include "sidereal/time_of_day_filter.hpp"
#include "support/death_test_output.hpp"
#include "support/run_parameters.hpp"

#if ZENOTA_HAVE_ERFA  // the comparisons with ERFA, where the library is
#include <erfa.h>
#include <erfam.h>
#endif

namespace zenota {
namespace {

using testing_support::run_parameters;

#if ZENOTA_HAVE_ERFA
long double seconds_of_day(const SiderealTime& t) {
  return t.hours.as_double() * 3600.0L + t.minutes.as_double() * 60.0L + t.seconds.as_double();
}
#endif

void expect_valid_clock(const SiderealTime& t) {
  for (const Real field : {t.hours, t.minutes, t.seconds}) EXPECT_EQ(Int(field), field);
  EXPECT_GE(t.hours, 0);
  EXPECT_LT(t.hours, 24);
  EXPECT_GE(t.minutes, 0);
  EXPECT_LT(t.minutes, 60);
  EXPECT_GE(t.seconds, 0);
  EXPECT_LT(t.seconds, 60);
}

TEST(ComputeSiderealTime, WorkedExampleOfTheHelpScreen) {
  const struct {
    int hodina, minuta;
    long double h, m, s;
  } cases[] = {{17, 0, 3, 58, 40}, {17, 10, 4, 8, 41}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hodina << ":" << c.minuta);
    const SiderealTime t =
        compute_sidereal_time(run_parameters(20, 2, 2001, c.hodina, c.minuta, 13.97L));
    EXPECT_EQ(t.hours, c.h);
    EXPECT_EQ(t.minutes, c.m);
    EXPECT_EQ(t.seconds, c.s);
  }
}

#if ZENOTA_HAVE_ERFA
// Compares random instants from 1700 to 2300 at longitudes all round the
// globe with ERFA's IAU 1982 GMST (UT1 = UT) plus the longitude, rounded to
// the nearest second with the same carry. Instants within `tie_window`
// seconds of a rounding tie are left out: there the published constants'
// last digits and the 40-bit stores may tip the rounding.
void compare_with_erfa(int max_hour, long double tie_window, unsigned seed) {
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<int> year(1700, 2299);
  std::uniform_int_distribution<int> month(1, 12);
  std::uniform_int_distribution<int> day(1, 28);
  std::uniform_int_distribution<int> hour(0, max_hour);
  std::uniform_int_distribution<int> minute(0, 59);
  std::uniform_real_distribution<double> longitude(-180, 180);
  int compared = 0;
  int carried = 0;
  for (int i = 0; i < 5000; ++i) {
    const RunParameters p = run_parameters(day(random), month(random), year(random), hour(random),
                                           minute(random), longitude(random));
    double mjd0 = 0;
    double mjd = 0;
    ASSERT_EQ(eraCal2jd(static_cast<int>(p.rok.as_double()), static_cast<int>(p.mesic.as_double()),
                        static_cast<int>(p.den.as_double()), &mjd0, &mjd),
              0);
    const double ut_days = (p.hodina + p.minuta / 60.0) / 24.0;
    const long double gmst_hours = eraGmst82(mjd0 + mjd, ut_days) * 12.0L / ERFA_DPI;
    long double lst_seconds = (gmst_hours + p.zemepisna_delka.as_double() / 15.0L) * 3600.0L;
    lst_seconds -= 86400.0L * std::floor(lst_seconds / 86400.0L);
    const long double fraction = lst_seconds - std::floor(lst_seconds);
    if (std::fabs(fraction - 0.5L) < tie_window) continue;
    const long double expected = std::fmod(std::floor(lst_seconds + 0.5L), 86400.0L);

    const SiderealTime t = compute_sidereal_time(p);
    SCOPED_TRACE(testing::Message() << p.den.as_double() << "." << p.mesic.as_double() << "."
                                    << p.rok.as_double() << " " << int{p.hodina} << ":"
                                    << int{p.minuta} << " at " << p.zemepisna_delka.as_double());
    expect_valid_clock(t);
    ASSERT_EQ(seconds_of_day(t), expected);
    ++compared;
    if (fraction >= 0.5L && std::fmod(std::floor(lst_seconds), 60.0L) == 59) ++carried;
  }
  EXPECT_GT(compared, 4900);
  EXPECT_GT(carried, 10);  // the carry of a rounded 60 was exercised
}

TEST(ComputeSiderealTime, AgreesWithErfaGmst82PlusLongitude) {
  // Within a day of UT the two differ by at most about 6e-5 s.
  compare_with_erfa(23, 1e-4L, 1982);
}

TEST(ComputeSiderealTime, AgreesWithErfaForUtHoursBeyondTheDay) {
  // Hours up to 255 add up to ten days of the ratio 1.0027379093, whose
  // last digit is rounded off: the difference grows to about 2e-4 s.
  compare_with_erfa(255, 3e-4L, 255);
}
#endif

// Instants at years far from J2000.0, where the quadratic and cubic terms
// of the expression are worth seconds: the expected rows come from the
// published formula worked out exactly by derive_far_years.py, each at least
// 0.01 s from a rounding tie (the 40-bit stores move the time by about 1e-3 s
// there). Flipping the sign of the cubic term, or its last digit, changes
// some of them. The table run's filter gives the same seconds.
TEST(ComputeSiderealTime, FarYearsFollowThePublishedFormula) {
  const struct {
    long double den, mesic, rok;
    int hodina, minuta;
    long double zemepisna_delka;
    int hours, minutes, seconds;
  } cases[] = {
      {1, 1, -4000, 0, 0, 0L, 6, 38, 5},             // 0.472 s from a tie
      {15, 6, -4000, 12, 30, 13.97L, 7, 0, 29},      // 0.382 s from a tie
      {31, 12, -4000, 23, 50, -122.4L, 22, 21, 26},  // 0.018 s from a tie
      {10, 9, -4000, 17, 40, -45.5L, 13, 56, 28},    // 0.033 s from a tie
      {1, 1, -2500, 0, 0, 0L, 6, 38, 28},            // 0.159 s from a tie
      {15, 6, -2500, 12, 30, 13.97L, 6, 56, 55},     // 0.237 s from a tie
      {1, 1, -1000, 0, 0, 0L, 6, 39, 33},            // 0.113 s from a tie
      {15, 6, -1000, 12, 30, 13.97L, 6, 58, 0},      // 0.270 s from a tie
      {1, 1, 500, 0, 0, 0L, 6, 41, 20},              // 0.210 s from a tie
      {15, 6, 500, 12, 30, 13.97L, 6, 59, 47},       // 0.161 s from a tie
      {1, 1, 3500, 0, 0, 0L, 6, 43, 3},              // 0.218 s from a tie
      {15, 6, 3500, 12, 30, 13.97L, 7, 1, 31},       // 0.436 s from a tie
      {1, 1, 5000, 0, 0, 0L, 6, 46, 56},             // 0.436 s from a tie
      {15, 6, 5000, 12, 30, 13.97L, 7, 5, 24},       // 0.231 s from a tie
      {1, 1, 7500, 0, 0, 0L, 6, 52, 19},             // 0.318 s from a tie
      {31, 12, 7500, 23, 50, -122.4L, 22, 31, 44},   // 0.486 s from a tie
      {1, 1, 10000, 0, 0, 0L, 6, 59, 37},            // 0.186 s from a tie
      {15, 6, 10000, 12, 30, 13.97L, 7, 22, 1},      // 0.450 s from a tie
      {31, 12, 10000, 23, 50, -122.4L, 22, 42, 58},  // 0.045 s from a tie
      {29, 2, 10000, 6, 10, 77.25L, 22, 12, 14},     // 0.242 s from a tie
      {1, 1, 10000, 1, 0, 0L, 7, 59, 47},            // 0.042 s from a tie
      {1, 1, 10000, 7, 0, 0L, 14, 0, 46},            // 0.181 s from a tie
  };
  for (const auto& c : cases) {
    const RunParameters p =
        run_parameters(c.den, c.mesic, c.rok, c.hodina, c.minuta, c.zemepisna_delka);
    SCOPED_TRACE(testing::Message()
                 << static_cast<double>(c.den) << "." << static_cast<double>(c.mesic) << "."
                 << static_cast<double>(c.rok) << " " << c.hodina << ":" << c.minuta << " at "
                 << static_cast<double>(c.zemepisna_delka));
    const SiderealTime t = compute_sidereal_time(p);
    EXPECT_EQ(t.hours, c.hours);
    EXPECT_EQ(t.minutes, c.minutes);
    EXPECT_EQ(t.seconds, c.seconds);
    const TimeOfDayFilter filter(p.minuta, p.zemepisna_delka);
    EXPECT_EQ(filter.day(greenwich_sidereal_time_at_0h(p.den, p.mesic, p.rok))
                  .seconds_of_day((p.hodina * 60 + p.minuta) / 10),
              (c.hours * 60 + c.minutes) * 60 + c.seconds);
  }
}

// Dates far from J2000.0 where the order of the gmst0 sum's terms decides
// on which side of a stored value's rounding half the unreduced sum falls:
// the stored gmst0 is the one derive_far_dates_gmst0.py works out from the
// published expression, exactly, with the program's roundings, evaluated
// as written (T * L + C + S * T * T - K * T * T * T); the sum regrouped as
// T * L + (C + S * T * T) stores the value beside it, and at 0:30 on
// 8.5.-627757 prints 12:46:28 instead of 12:46:27. Found by a search of
// random dates from -10^6 to 10^6.
TEST(ComputeSiderealTime, FarDatesGmst0IsTheExpressionAsWritten) {
  const struct {
    double den, mesic, rok;
    double gmst0;  // hours, stored
  } cases[] = {
      {8, 5, -627757, 12.272933959960938},  // -0.015 s from the exact; regrouped 12.27294921875
      {11, 9, -718839, 20.9755859375},      // -0.069 s from the exact; regrouped 20.975616455078125
      {1, 7, -315157, 14.442573547363281},  // -0.017 s from the exact; regrouped 14.442581176757812
      {14, 12, -352631,
       15.296585083007812},                 // -0.036 s from the exact; regrouped 15.296600341796875
      {8, 1, -486859, 21.735504150390625},  // -0.022 s from the exact; regrouped 21.735519409179688
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.den << "." << c.mesic << "." << c.rok);
    const double gmst0 =
        greenwich_sidereal_time_at_0h(Real{c.den}, Real{c.mesic}, Real{c.rok}).as_double();
    EXPECT_EQ(gmst0, c.gmst0) << std::setprecision(17) << gmst0 << " instead of " << c.gmst0;
  }
}

TEST(ComputeSiderealTime, FarYearsAndLongitudesFinishInRange) {
  const RunParameters cases[] = {
      run_parameters(1, 1, 1e6L, 0, 0, 13.97L),  run_parameters(1, 1, 1e12L, 12, 30, 0),
      run_parameters(1, 1, -1e12L, 255, 255, 0), run_parameters(1e20L, 1, 2000, 0, 0, 0),
      run_parameters(1, 1, 2000, 0, 0, 1e30L),   run_parameters(1, 1, 2000, 0, 0, -1e30L),
      run_parameters(20, 0, 0, 17, 0, 13.97L),   run_parameters(0, 0, 0, 0, 0, -179.99L),
  };
  for (const RunParameters& p : cases) {
    SCOPED_TRACE(testing::Message() << p.rok.as_double() << " " << p.zemepisna_delka.as_double());
    expect_valid_clock(compute_sidereal_time(p));
  }
}

TEST(ComputeSiderealTime, AbsurdYearEndsTheRunWithFailure205) {
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        compute_sidereal_time(run_parameters(1, 1, 1e36L, 0, 0, 0));
      },
      ::testing::ExitedWithCode(205), "Runtime error 205 at 0004:000" ZENOTA_ANY_DIGIT "\\.");
}

}  // namespace
}  // namespace zenota

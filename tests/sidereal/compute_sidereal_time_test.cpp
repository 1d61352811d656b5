// Local mean sidereal time: the help screen's worked example, agreement with
// ERFA's IAU 1982 Greenwich mean sidereal time, and absurd inputs. (The
// time-of-day stage bit for bit, the carry among it: time_of_day_test.cpp.)

#include "sidereal/compute_sidereal_time.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <random>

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

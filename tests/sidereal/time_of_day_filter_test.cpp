// The table run's filter against the chain (compute_sidereal_time): rows
// that only the margin keeps from going wrong, a sweep of whole runs, and
// the inputs it leaves to the chain. The filter is asked as write_rows asks
// it, a date's Day at a clock time of the day; the margin is set below its
// bound, which only a test does, to show that the bound is what keeps the
// rows right.

#include "sidereal/time_of_day_filter.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "run/advance_clock.hpp"
#include "sidereal/compute_sidereal_time.hpp"
#include "sidereal/greenwich_sidereal_time_at_0h.hpp"
#include "support/near_ties.hpp"
#include "support/run_parameters.hpp"

namespace zenota {
namespace {

using testing_support::run_parameters;

// The margin the tests hold the filter to. Set to 0, the tests below fail:
// the fixed cases are rows the filter then decides wrongly.
constexpr double kMarginUnderTest = TimeOfDayFilter::kErrorBound;

std::int32_t chain_seconds(const RunParameters& p) {
  const SiderealTime t = compute_sidereal_time(p);
  // Whole numbers below 86400: exact in a double.
  return static_cast<std::int32_t>((t.hours.as_double() * 60 + t.minutes.as_double()) * 60 +
                                   t.seconds.as_double());
}

// The filter's seconds of the row of p, whose clock lies within a day, at
// its clock step of the day.
std::int32_t seconds_of(const TimeOfDayFilter& filter, Real gmst0, const RunParameters& p) {
  return filter.day(gmst0).seconds_of_day((p.hodina * 60 + p.minuta) / 10);
}

std::int32_t filtered_seconds(const RunParameters& p, double margin) {
  const TimeOfDayFilter filter(p.minuta, p.zemepisna_delka, margin);
  return seconds_of(filter, greenwich_sidereal_time_at_0h(p.den, p.mesic, p.rok), p);
}

testing::AssertionResult undecided_or_chain(const RunParameters& p, double margin) {
  const std::int32_t got = filtered_seconds(p, margin);
  const std::int32_t expected = chain_seconds(p);
  if (got == TimeOfDayFilter::kUndecided || got == expected) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "filter " << got << " s, chain " << expected << " s";
}

using testing_support::kNearTies;

std::string describe(const RunParameters& p) {
  return testing::PrintToString(p.den.as_double()) + "." +
         testing::PrintToString(p.mesic.as_double()) + "." +
         testing::PrintToString(p.rok.as_double()) + " " + std::to_string(p.hodina) + ":" +
         std::to_string(p.minuta) + " at " + testing::PrintToString(p.zemepisna_delka.as_double());
}

TEST(TimeOfDayFilter, LeavesRowsNearATieToTheChain) {
  for (const RunParameters& p : kNearTies) {
    SCOPED_TRACE(describe(p));
    EXPECT_TRUE(undecided_or_chain(p, kMarginUnderTest));
  }
}

// Without the margin the same rows are decided, and wrongly: the margin is
// what keeps them right.
TEST(TimeOfDayFilter, WithoutItsMarginDecidesRowsNearATieWrongly) {
  for (const RunParameters& p : kNearTies) {
    SCOPED_TRACE(describe(p));
    const std::int32_t got = filtered_seconds(p, 0);
    EXPECT_NE(got, TimeOfDayFilter::kUndecided);
    EXPECT_NE(got, chain_seconds(p));
  }
}

// Whole runs with a fixed seed, as the table run steps the clock: dates
// from 1700 to 2300 and at far years, every start time, longitudes all
// round and at +-360 degrees. Every row the filter decides is the chain's.
// Once, in the ordinary build: under the sanitizers it would take minutes.
TEST(TimeOfDayFilter, DecidesRowsOfWholeRunsAsTheChain) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a sweep of millions of rows; run in the ordinary build";
#else
  std::mt19937_64 random(13);
  std::uniform_int_distribution<int> year(1700, 2300);
  std::uniform_int_distribution<int> far_year(-5000, 12000);
  std::uniform_int_distribution<int> month(1, 12);
  std::uniform_int_distribution<int> day(1, 28);
  std::uniform_int_distribution<int> hour(0, 23);
  std::uniform_int_distribution<int> minute(0, 59);
  std::uniform_real_distribution<double> longitude(-360, 360);
  constexpr int kRuns = 24;
  constexpr int kRows = 65535;
  int decided = 0;
  for (int run = 0; run < kRuns; ++run) {
    double zemepisna_delka = longitude(random);
    if (run % 8 == 1) zemepisna_delka = run % 16 == 1 ? 360 : -360;
    RunParameters p =
        run_parameters(day(random), month(random), run % 4 == 3 ? far_year(random) : year(random),
                       hour(random), minute(random), zemepisna_delka);
    SCOPED_TRACE(describe(p));
    const TimeOfDayFilter filter(p.minuta, p.zemepisna_delka, kMarginUnderTest);
    for (int row = 1; row <= kRows; ++row) {
      const std::int32_t got =
          seconds_of(filter, greenwich_sidereal_time_at_0h(p.den, p.mesic, p.rok), p);
      if (got != TimeOfDayFilter::kUndecided) {
        ++decided;
        ASSERT_EQ(got, chain_seconds(p)) << "row " << row << ", " << describe(p);
      }
      advance_clock(p);
    }
  }
  EXPECT_GT(decided, kRuns * kRows - kRuns * 10);  // the chain takes a few rows a million
#endif
}

// Outside the range of its bound the filter decides nothing; at its edges
// it decides as the chain. (A clock time outside a day, which only a run's
// first row can have, never reaches the filter, which is asked by the
// run's clock step of a day: write_rows_test.cpp,
// FirstRowOutsideADayIsTheChains.)
TEST(TimeOfDayFilter, LeavesInputsBeyondItsBoundToTheChain) {
  const Real gmst0 = greenwich_sidereal_time_at_0h(Real{20}, Real{2}, Real{2001});
  const TimeOfDayFilter filter(0, Real{13.97L});
  const TimeOfDayFilter::Day day = filter.day(gmst0);
  EXPECT_NE(day.seconds_of_day(143), TimeOfDayFilter::kUndecided);  // 23:50
  const double beyond = 360 + 0x1p-31;                              // the next stored value
  for (const double zemepisna_delka : {beyond, -beyond, 1e5, -1e30}) {
    SCOPED_TRACE(static_cast<double>(zemepisna_delka));
    const TimeOfDayFilter out_of_range(0, Real{zemepisna_delka});
    EXPECT_EQ(out_of_range.day(gmst0).seconds_of_day(17 * 6), TimeOfDayFilter::kUndecided);
  }
  for (const double zemepisna_delka : {360.0, -360.0}) {
    SCOPED_TRACE(static_cast<double>(zemepisna_delka));
    for (int hodina = 0; hodina < 24; ++hodina) {
      const RunParameters p = run_parameters(20, 2, 2001, hodina, 0, zemepisna_delka);
      EXPECT_EQ(filtered_seconds(p, kMarginUnderTest), chain_seconds(p));
    }
  }
}

}  // namespace
}  // namespace zenota

// The sidereal times of a run's records: compute_sidereal_time of each, bit
// for bit, across the days of a run and when any field of the record
// changes.

#include "sidereal/run_sidereal_time.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "run/advance_clock.hpp"
#include "sidereal/compute_sidereal_time.hpp"
#include "support/run_parameters.hpp"

namespace zenota {
namespace {

using testing_support::run_parameters;

std::uint64_t bits(Real r) { return std::bit_cast<std::uint64_t>(r.as_double()); }

void expect_compute_sidereal_time(RunSiderealTime& sidereal, const RunParameters& p) {
  const SiderealTime expected = compute_sidereal_time(p);
  const SiderealTime got = sidereal.compute_sidereal_time(p);
  EXPECT_EQ(bits(got.hours), bits(expected.hours));
  EXPECT_EQ(bits(got.minutes), bits(expected.minutes));
  EXPECT_EQ(bits(got.seconds), bits(expected.seconds));
}

// Three days of rows each, as the table run steps the clock.
TEST(RunSiderealTime, EveryRowOfARunIsComputeSiderealTime) {
  const RunParameters starts[] = {
      run_parameters(20, 2, 2001, 17, 0, 13.97L),      // the worked example
      run_parameters(28, 2, 2000, 23, 55, -122.4L),    // across a leap day, west
      run_parameters(31, 12, 1999, 255, 5, 359.99L),   // ten days of hours in the first row
      run_parameters(0.5L, 7, 1850, 12, 7, -0.0001L),  // a fractional day
      run_parameters(1, 1, 2150, 0, 0, 1e5L),          // a longitude of many circles
  };
  for (RunParameters p : starts) {
    SCOPED_TRACE(testing::Message()
                 << p.den.as_double() << "." << p.mesic.as_double() << "." << p.rok.as_double()
                 << " " << int{p.hodina} << ":" << int{p.minuta});
    RunSiderealTime sidereal;
    for (int row = 0; row < 3 * 144; ++row) {
      SCOPED_TRACE(row);
      expect_compute_sidereal_time(sidereal, p);
      advance_clock(p);
    }
  }
}

// Records in an order no run has: each field changed and changed back.
TEST(RunSiderealTime, ChangedFieldsGiveTheirOwnSiderealTime) {
  const RunParameters base = run_parameters(20, 2, 2001, 17, 0, 13.97L);
  std::vector<RunParameters> records = {base};
  RunParameters p = base;
  p.den = Real{21};
  records.push_back(p);
  p = base;
  p.mesic = Real{3};
  records.push_back(p);
  p = base;
  p.rok = Real{2002};
  records.push_back(p);
  p = base;
  p.zemepisna_delka = Real{-13.97L};
  records.push_back(p);
  p = base;
  p.hodina = 3;
  p.minuta = 250;
  records.push_back(p);
  RunSiderealTime sidereal;
  for (const RunParameters& r : records) {
    expect_compute_sidereal_time(sidereal, r);
    expect_compute_sidereal_time(sidereal, base);
  }
}

}  // namespace
}  // namespace zenota

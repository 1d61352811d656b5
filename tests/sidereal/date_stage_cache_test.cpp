// The date stage of a run's records: greenwich_sidereal_time_at_0h of each,
// bit for bit, across the days of a run and when any field of the record
// changes.

#include "sidereal/date_stage_cache.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/bit_cast.hpp"
#include "run/advance_clock.hpp"
#include "sidereal/greenwich_sidereal_time_at_0h.hpp"
#include "support/run_parameters.hpp"

namespace zenota {
namespace {

using testing_support::run_parameters;

std::uint64_t bits(Real r) { return bit_cast<std::uint64_t>(r.as_double()); }

void expect_date_stage(DateStageCache& cache, const RunParameters& p) {
  EXPECT_EQ(bits(cache.gmst0(p)), bits(greenwich_sidereal_time_at_0h(p.den, p.mesic, p.rok)));
}

// Three days of rows each, as the table run steps the clock.
TEST(DateStageCache, EveryRowOfARunHasItsDatesStage) {
  const RunParameters starts[] = {
      run_parameters(20, 2, 2001, 17, 0, 13.97L),      // the worked example
      run_parameters(28, 2, 2000, 23, 55, -122.4L),    // across a leap day
      run_parameters(31, 12, 1999, 255, 5, 359.99L),   // ten days of hours in the first row
      run_parameters(0.5L, 7, 1850, 12, 7, -0.0001L),  // a fractional day
  };
  for (RunParameters p : starts) {
    SCOPED_TRACE(testing::Message()
                 << p.den.as_double() << "." << p.mesic.as_double() << "." << p.rok.as_double()
                 << " " << int{p.hodina} << ":" << int{p.minuta});
    DateStageCache cache;
    for (int row = 0; row < 3 * 144; ++row) {
      SCOPED_TRACE(row);
      expect_date_stage(cache, p);
      advance_clock(p);
    }
  }
}

// Records in an order no run has: each field of the date changed and
// changed back.
TEST(DateStageCache, ChangedDateGivesItsOwnStage) {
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
  DateStageCache cache;
  for (const RunParameters& r : records) {
    expect_date_stage(cache, r);
    expect_date_stage(cache, base);
  }
}

}  // namespace
}  // namespace zenota

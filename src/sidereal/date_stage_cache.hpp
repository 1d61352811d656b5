#pragma once
// The date stage of a table run, kept from one row to the next.

#include <cstdint>

#include "common/bit_cast.hpp"
#include "common/real.hpp"
#include "common/run_parameters.hpp"

namespace zenota {

// greenwich_sidereal_time_at_0h of each record it is shown, bit for bit,
// computed again only when den, mesic or rok has changed since the last
// call: a run changes only den, once a day.
//
// Nothing is computed before the first call, so a date stage that fails
// (205) fails there, and a run of no rows computes nothing.
class DateStageCache {
 public:
  // Inline from when the test ran for every row (row benchmark on tmpfs:
  // 19 ns a row, 21.5 with the test out of line); write_rows now asks once
  // a date.
  Real gmst0(const RunParameters& p) {
    if (!have_date_ || !same(p.den, den_) || !same(p.mesic, mesic_) || !same(p.rok, rok_)) {
      compute(p);
    }
    return gmst0_;
  }

 private:
  // Stored values have no negative zero and no NaN: equal values are equal
  // bits.
  static bool same(Real a, Real b) {
    return bit_cast<std::uint64_t>(a.as_double()) == bit_cast<std::uint64_t>(b.as_double());
  }
  void compute(const RunParameters& p);

  bool have_date_ = false;
  Real den_, mesic_, rok_;  // the date gmst0_ was computed for
  Real gmst0_;
};

}  // namespace zenota

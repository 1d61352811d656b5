#pragma once
// The sidereal times of a table run's records, one after another.

#include "common/real.hpp"
#include "common/run_parameters.hpp"
#include "common/sidereal_time.hpp"
#include "sidereal/sidereal_stages.hpp"

namespace zenota {

// Gives compute_sidereal_time of each record it is shown, bit for bit, while
// keeping what does not change from one record to the next: the date stage
// (greenwich_sidereal_time_at_0h) is computed again only when den, mesic or
// rok has changed since the last call, and the longitude term only when
// zemepisna_delka has. A run changes only den, once a day.
//
// Nothing is computed before the first call, so a date stage that fails
// (205) fails there, and a run of no rows computes nothing.
class RunSiderealTime {
 public:
  SiderealTime compute_sidereal_time(const RunParameters& p);

 private:
  bool have_date_ = false;
  Real den_, mesic_, rok_;  // the date gmst0_ was computed for
  Real gmst0_;
  bool have_longitude_ = false;
  Real zemepisna_delka_;  // the longitude longitude_hours_ was computed for
  ExtendedTerm longitude_hours_;
};

}  // namespace zenota

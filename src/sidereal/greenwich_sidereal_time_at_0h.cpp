/*
 * Turns a calendar date into Greenwich sidereal time: Julian date, centuries from J2000.0, a cubic
 * in hours, then reduction into one day.
 */
#include "sidereal/greenwich_sidereal_time_at_0h.hpp"

#include "sidereal/constants.hpp"
#include "sidereal/reduce_to_day.hpp"
#include "sidereal/sidereal_step.hpp"

namespace zenota {

using namespace sidereal;

Real greenwich_sidereal_time_at_0h(Real den, Real mesic, Real rok) {
  return greenwich_sidereal_time_at_0h(den, month_days(mesic, rok));
}

Real greenwich_sidereal_time_at_0h(Real den, const MonthDays& month) {
  const Real jd = julian_date(den, month);
  // For den 1, mesic 1, rok 2000, jd is 2451544.5 and t is -0.5 / 36525.
  const Real t{(jd - kJ2000) / kDaysPerJulianCentury, at(SiderealStep::julian_centuries)};
  return reduce_to_day(
      Real{t * kGmst0Linear + kGmst0Constant + kGmst0Square * t * t - kGmst0Cubic * t * t * t,
           at(SiderealStep::gmst0)});
}

}  // namespace zenota

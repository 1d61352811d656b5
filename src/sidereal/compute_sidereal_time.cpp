#include "sidereal/compute_sidereal_time.hpp"

#include "sidereal/constants.hpp"
#include "sidereal/julian_date.hpp"
#include "sidereal/reduce_to_day.hpp"
#include "sidereal/sidereal_stages.hpp"
#include "sidereal/sidereal_step.hpp"

namespace zenota {

using namespace sidereal;

Real greenwich_sidereal_time_at_0h(Real den, Real mesic, Real rok) {
  const Real jd = julian_date(den, mesic, rok);
  const Real t{(jd - kJ2000) / kDaysPerJulianCentury, at(SiderealStep::julian_centuries)};
  return reduce_to_day(
      Real{t * kGmst0Linear + kGmst0Constant + kGmst0Square * t * t - kGmst0Cubic * t * t * t,
           at(SiderealStep::gmst0)});
}

SiderealTime compute_sidereal_time(const RunParameters& p) {
  return local_sidereal_time(greenwich_sidereal_time_at_0h(p.den, p.mesic, p.rok),
                             ut_sidereal_hours(p.hodina, p.minuta),
                             longitude_hours(p.zemepisna_delka));
}

}  // namespace zenota

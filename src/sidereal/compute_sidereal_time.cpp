#include "sidereal/compute_sidereal_time.hpp"

#include "sidereal/constants.hpp"
#include "sidereal/julian_date.hpp"
#include "sidereal/reduce_to_day.hpp"
#include "sidereal/sidereal_step.hpp"

namespace zenota {

using namespace sidereal;

SiderealTime carry_rounded_seconds(SiderealTime t) {
  if (t.seconds < kMinutesPerHour) return t;
  t.seconds = Real{};
  t.minutes = Real{t.minutes + 1, at(SiderealStep::clock_fields)};
  if (t.minutes < kMinutesPerHour) return t;
  t.minutes = Real{};
  t.hours = Real{t.hours + 1, at(SiderealStep::clock_fields)};
  if (t.hours >= kHoursPerDay) t.hours = Real{};
  return t;
}

SiderealTime compute_sidereal_time(const RunParameters& p) {
  const Real jd = julian_date(p.den, p.mesic, p.rok);
  const Real t{(jd - kJ2000) / kDaysPerJulianCentury, at(SiderealStep::julian_centuries)};
  const Real gmst0 = reduce_to_day(
      Real{t * kGmst0Linear + kGmst0Constant + kGmst0Square * t * t - kGmst0Cubic * t * t * t,
           at(SiderealStep::gmst0)});
  const long double ut_hours = static_cast<long double>(p.hodina) +
                               static_cast<long double>(p.minuta) / kMinutesPerHour;  // not stored
  const Real gmst{gmst0 + ut_hours * kSiderealPerSolar, at(SiderealStep::gmst)};
  const Real lst = reduce_to_day(
      Real{gmst + p.zemepisna_delka / kDegreesPerCircle * kHoursPerDay, at(SiderealStep::lst)});

  SiderealTime result;
  result.hours = Real{Int(lst), at(SiderealStep::clock_fields)};
  result.minutes =
      Real{Int((lst - result.hours) * kMinutesPerHour), at(SiderealStep::clock_fields)};
  result.seconds =
      Real{Int(((lst - result.hours) * kMinutesPerHour - result.minutes) * kMinutesPerHour + kHalf),
           at(SiderealStep::clock_fields)};
  return carry_rounded_seconds(result);
}

}  // namespace zenota

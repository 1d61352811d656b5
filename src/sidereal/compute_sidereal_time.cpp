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

Real greenwich_sidereal_time_at_0h(Real den, Real mesic, Real rok) {
  const Real jd = julian_date(den, mesic, rok);
  const Real t{(jd - kJ2000) / kDaysPerJulianCentury, at(SiderealStep::julian_centuries)};
  return reduce_to_day(
      Real{t * kGmst0Linear + kGmst0Constant + kGmst0Square * t * t - kGmst0Cubic * t * t * t,
           at(SiderealStep::gmst0)});
}

SiderealTime local_sidereal_time(Real gmst0, std::uint8_t hodina, std::uint8_t minuta,
                                 Real zemepisna_delka) {
  const long double ut_hours = static_cast<long double>(hodina) +
                               static_cast<long double>(minuta) / kMinutesPerHour;  // not stored
  const Real gmst{gmst0 + ut_hours * kSiderealPerSolar, at(SiderealStep::gmst)};
  const Real lst = reduce_to_day(
      Real{gmst + zemepisna_delka / kDegreesPerCircle * kHoursPerDay, at(SiderealStep::lst)});

  // The three fields are whole numbers below 61, so storing them is exact:
  // each goes on into the next step unstored, and the stores keep out of the
  // chain of dependent operations.
  const long double hours = Int(lst);
  const long double minutes = Int((lst - hours) * kMinutesPerHour);
  const long double seconds =
      Int(((lst - hours) * kMinutesPerHour - minutes) * kMinutesPerHour + kHalf);
  SiderealTime result;
  result.hours = Real{hours, at(SiderealStep::clock_fields)};
  result.minutes = Real{minutes, at(SiderealStep::clock_fields)};
  result.seconds = Real{seconds, at(SiderealStep::clock_fields)};
  return carry_rounded_seconds(result);
}

SiderealTime compute_sidereal_time(const RunParameters& p) {
  return local_sidereal_time(greenwich_sidereal_time_at_0h(p.den, p.mesic, p.rok), p.hodina,
                             p.minuta, p.zemepisna_delka);
}

}  // namespace zenota

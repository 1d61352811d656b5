/*
 * Turns a clock time and a longitude into terms in hours, adds them to the day's gmst0 and splits
 * the reduced sum into clock fields. The terms stay in Extended until they are added; sums and
 * fields are stored as Real. The whole-seconds form packs the fields of that same chain.
 */
#include "sidereal/time_of_day.hpp"

#include "common/clock.hpp"
#include "sidereal/constants.hpp"
#include "sidereal/reduce_to_day.hpp"
#include "sidereal/sidereal_step.hpp"

namespace zenota {

using namespace sidereal;

Extended ut_sidereal_hours(std::uint8_t hodina, std::uint8_t minuta) {
  return (static_cast<Extended>(hodina) +
          static_cast<Extended>(minuta) / static_cast<Extended>(kMinutesPerHour)) *
         kSiderealPerSolar;
}

Extended longitude_hours(Real zemepisna_delka) {
  return zemepisna_delka / kDegreesPerCircle * static_cast<Extended>(kHoursPerDay);
}

SiderealTime local_sidereal_time(Real gmst0, Extended ut_hours, Extended longitude_term) {
  constexpr Extended kSixty = kMinutesPerHour;
  // Two separate stores, each rounding: adding all three terms at once could change the last bits
  // of lst.
  const Real gmst{gmst0 + ut_hours, at(SiderealStep::gmst)};
  const Real lst = reduce_to_day(Real{gmst + longitude_term, at(SiderealStep::lst)});
  const auto field = [](Extended v) { return Real{v, at(SiderealStep::clock_fields)}; };
  Real hours = field(Int(lst));
  Real minutes = field(Int((lst - hours) * kSixty));
  Real seconds = field(Int(((lst - hours) * kSixty - minutes) * kSixty + kHalf));
  // Rounding can give 60: lst = 5.99999 splits into 5, 59, 60 and leaves here as 6, 0, 0.
  if (seconds >= kSixty) {
    seconds = Real{};
    minutes = field(minutes + 1);
    if (minutes >= kSixty) {
      minutes = Real{};
      hours = field(hours + 1);
      if (hours >= static_cast<Extended>(kHoursPerDay)) hours = Real{};
    }
  }
  return {hours, minutes, seconds};
}

std::int32_t local_sidereal_seconds(Real gmst0, std::uint8_t hodina, std::uint8_t minuta,
                                    Extended longitude_term) {
  const SiderealTime t =
      local_sidereal_time(gmst0, ut_sidereal_hours(hodina, minuta), longitude_term);
  const auto field = [](Real v) { return static_cast<std::int32_t>(v.as_double()); };
  // kMinutesPerHour also serves as seconds per minute: 23, 59, 59 gives (1380 + 59) * 60 + 59 =
  // 86399.
  return (field(t.hours) * kMinutesPerHour + field(t.minutes)) * kMinutesPerHour + field(t.seconds);
}

}  // namespace zenota

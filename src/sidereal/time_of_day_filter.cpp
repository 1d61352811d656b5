#include "sidereal/time_of_day_filter.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include "common/clock.hpp"
#include "sidereal/constants.hpp"
#include "sidereal/time_of_day.hpp"

namespace zenota {

using namespace sidereal;

TimeOfDayFilter::TimeOfDayFilter(std::uint8_t minuta, Real zemepisna_delka, double margin)
    // Scaled by a power of two, exactly; a multiplication, not ldexp, which
    // would bring the C library's scaling code in for this one use.
    : margin_(static_cast<std::uint32_t>(
          std::ceil(margin * static_cast<double>(std::uint64_t{1} << kFractionBits)))) {
  terms_.fill(std::numeric_limits<double>::quiet_NaN());
  if (!(zemepisna_delka >= -kDegreesPerCircle && zemepisna_delka <= kDegreesPerCircle)) return;
  const Extended longitude = longitude_hours(zemepisna_delka);
  for (int hodina = 0; hodina < kHoursPerDay; ++hodina) {
    for (int clock_minute = minuta % kClockStepMinutes; clock_minute < kMinutesPerHour;
         clock_minute += kClockStepMinutes) {
      const Extended lst_term = ut_sidereal_hours(static_cast<std::uint8_t>(hodina),
                                                  static_cast<std::uint8_t>(clock_minute)) +
                                longitude;
      terms_[(hodina * kMinutesPerHour + clock_minute) / kClockStepMinutes] =
          static_cast<double>(lst_term * static_cast<Extended>(kSecondsPerHour));
    }
  }
}

}  // namespace zenota

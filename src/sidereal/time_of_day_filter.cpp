#include "sidereal/time_of_day_filter.hpp"

#include "sidereal/time_of_day.hpp"

namespace zenota {

using namespace sidereal;

TimeOfDayFilter::TimeOfDayFilter(std::uint8_t minuta, Real zemepisna_delka, double margin)
    : margin_(margin), minute_in_step_(minuta % kClockStepMinutes) {
  if (!(zemepisna_delka >= -kDegreesPerCircle && zemepisna_delka <= kDegreesPerCircle)) {
    minute_in_step_ = kNone;
    return;
  }
  const Extended longitude = longitude_hours(zemepisna_delka);
  for (int hodina = 0; hodina < kHoursPerDay; ++hodina) {
    for (int step = 0; step < kStepsPerHour; ++step) {
      const auto clock_minute =
          static_cast<std::uint8_t>(step * kClockStepMinutes + minute_in_step_);
      const Extended lst_term =
          ut_sidereal_hours(static_cast<std::uint8_t>(hodina), clock_minute) + longitude;
      terms_[hodina * kStepsPerHour + step] =
          static_cast<double>(lst_term * static_cast<Extended>(kSecondsPerHour));
    }
  }
}

}  // namespace zenota

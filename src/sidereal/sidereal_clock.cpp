/*
 * Reads the local sidereal clock at a UT second by splitting the count into day and time of day,
 * then adding the clock and longitude terms to that day's Greenwich time, with nothing kept
 * between calls.
 */
#include "sidereal/sidereal_clock.hpp"

#include "common/clock.hpp"
#include "common/real.hpp"
#include "common/sidereal_time.hpp"
#include "sidereal/constants.hpp"
#include "sidereal/greenwich_sidereal_time_at_0h.hpp"
#include "sidereal/time_of_day.hpp"

namespace zenota {

using namespace sidereal;

namespace {

// The date the days are counted from: den 1 is 1 January 1970.
constexpr Extended kEpochMonth = 1;
constexpr Extended kEpochYear = 1970;

}  // namespace

std::int32_t sidereal_seconds_at(std::int64_t ut_seconds, Extended longitude_term) {
  std::int64_t days = ut_seconds / kSecondsPerDay;
  std::int64_t second_of_day = ut_seconds % kSecondsPerDay;
  // Division truncates toward zero: -1 gives day 0 and second -1, turned here into day -1 and
  // second 86399, so den is 0, 31 December 1969.
  if (second_of_day < 0) {  // before 1970: the day begins below
    second_of_day += kSecondsPerDay;
    --days;
  }
  const Real gmst0 = greenwich_sidereal_time_at_0h(Real{static_cast<Extended>(days + 1)},
                                                   Real{kEpochMonth}, Real{kEpochYear});
  const auto clock_field = [&](int unit, int range) {
    return static_cast<Extended>(static_cast<int>(second_of_day / unit % range));
  };
  const Extended hodina = clock_field(kSecondsPerHour, kHoursPerDay);
  // The same 60 serves as seconds per minute, here as the unit and below as the range: second 3725
  // splits into 1, 2 and 5.
  const Extended minuta = clock_field(kMinutesPerHour, kMinutesPerHour);
  const Extended sekunda = clock_field(1, kMinutesPerHour);
  constexpr Extended kSixty = kMinutesPerHour;
  const Extended ut_hours = (hodina + (minuta + sekunda / kSixty) / kSixty) * kSiderealPerSolar;
  const SiderealTime t = local_sidereal_time(gmst0, ut_hours, longitude_term);
  const auto field = [](Real v) { return static_cast<std::int32_t>(v.as_double()); };
  return (field(t.hours) * kMinutesPerHour + field(t.minutes)) * kMinutesPerHour + field(t.seconds);
}

}  // namespace zenota

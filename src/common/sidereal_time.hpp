#pragma once
// One local mean sidereal time, as a table row shows it.

#include <cstdint>

#include "common/clock.hpp"
#include "common/real.hpp"

namespace zenota {

struct SiderealTime {
  Real hours;    // whole hours, 0..23
  Real minutes;  // whole minutes, 0..59
  Real seconds;  // whole seconds, 0..59 (a rounded 60 is carried into the minutes)
};

// The whole seconds of the day of t, hours * 3600 + minutes * 60 + seconds,
// [0, 86400): exact for the whole fields in the ranges above, which
// local_sidereal_time always gives.
inline std::int32_t whole_seconds(const SiderealTime& t) {
  const auto field = [](Real v) { return static_cast<std::int32_t>(v.as_double()); };
  return (field(t.hours) * kMinutesPerHour + field(t.minutes)) * kMinutesPerHour + field(t.seconds);
}

}  // namespace zenota
